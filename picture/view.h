// Laying out one view: where each probe is drawn, what labels keep off, and
// where the labels go.
#pragma once

#include <array>
#include <vector>

#include "model/sim_config.h"
#include "picture/layout.h"

namespace picture {

// The sources and then the detectors of the record, as the input file lists them.
std::vector<Probe> collect_probes(const SimConfig &c);

// View `index` of kViews, laid out in its slot of the canvas.
ViewLayout lay_view(int index, const std::array<AxisFrame, 3> &axes,
                    const std::vector<Probe> &probes);

}  // namespace picture
