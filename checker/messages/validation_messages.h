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
// A value as the messages show it: shortest form, no trailing zeros.
std::string number(double value);
// A value as given, where it explains a refusal: the shortest text that
// reads back as the same double, so that two different values never look
// equal (`dy 1.0000000001`, not `dy 1`).
std::string given_number(double value);
