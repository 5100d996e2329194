// The caption under the views: the run's numbers in words, one line each.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/sim_config.h"
#include "picture/layout.h"

namespace picture {

std::vector<std::string> caption(const SimConfig &c, const std::array<AxisFrame, 3> &axes,
                                 const std::vector<Probe> &probes,
                                 const std::vector<ViewLayout> &views);

}  // namespace picture
