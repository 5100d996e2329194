// What validation's findings say in the checker: the language's message
// with the probe or tissue type it concerns, its values in the language's
// units, and the statement or closing brace that set them.
#pragma once

#include <vector>

#include "checker/messages/problem_messages.h"
#include "checker/reading/statement_places.h"
#include "model/check.h"
#include "model/sim_config.h"

ProblemReport describe_finding(const Finding &finding, const SimConfig &record);

// Where a finding is said: at the statement or property that set the value
// it rejects, with the other places it speaks of (the block's `}`, the
// voxel size it differs from); the file as a whole when no statement set it.
struct FindingPlace {
  TextSpan value;
  std::vector<Related> related;
};
FindingPlace finding_place(const Finding &finding, const StatementPlaces &places, const SimConfig &record);

// The volume's extent in mm: "[0, 10) x [0, 10) x [0, 10) mm".
std::string volume_extent(const SimConfig &record);
