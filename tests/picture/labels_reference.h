// The reference model of label placement (tests/picture/labels_reference.cc).
#pragma once

#include <vector>

#include "picture/labels.h"

namespace labels_reference {

std::vector<picture::PlacedLabel> place_labels(const std::vector<picture::LabelSpec> &specs, picture::Point centre,
                                               const picture::Box &region, picture::Obstacles obstacles);

}  // namespace labels_reference
