// A picture of a run's geometry as an SVG document: the image volume, its
// sub-volume, the sources and the detectors in three orthographic views.
#pragma once

#include <string>

#include "model/sim_config.h"

namespace picture {

// The whole picture of a completed and validated record. Every number in it
// is finite, whatever the record holds.
std::string geometry_picture(const SimConfig &c);

}  // namespace picture
