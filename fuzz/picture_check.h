// What every picture of a record must be: well-formed XML (by a strict
// reader of its own, not the writer's code), every number in it finite and
// in the C form, and its data attributes the record's: the probes in file
// order with their exact coordinates, drawn where the view's transform puts
// them, at the view's border exactly when they lie beyond it, not at all
// when a coordinate is not a number, and orange exactly where validation
// warns; labels name drawn probes, each once. Aborts with a message on the
// first disagreement.
#pragma once

#include <string>

#include "model/sim_config.h"

void check_picture(const std::string &svg, const SimConfig &config);
