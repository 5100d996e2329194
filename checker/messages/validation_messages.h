// What validation's findings say in the checker: the language's message
// with the probe or tissue type it concerns, its values in the language's
// units, and the statement or closing brace that set them.
#pragma once

#include "checker/messages/problem_messages.h"
#include "checker/reading/statement_places.h"
#include "model/check.h"
#include "model/sim_config.h"

ProblemReport describe_finding(const Finding &finding, const SimConfig &record);
TextSpan finding_place(const Finding &finding, const StatementPlaces &places);

// The volume's extent in mm: "[0, 10) x [0, 10) x [0, 10) mm".
std::string volume_extent(const SimConfig &record);
