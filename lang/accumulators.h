// The block accumulators: properties of the tissue, source or detector block
// being read, handed to registration at each closing brace. They outlive a
// parse and are reset only when a block of their kind opens.
#pragma once

#include "model/sim_config.h"

struct TissueProps {
  double mus, mua, g, n;  // -1.0: not given
};

struct ProbeProps {
  Vec3 pos;
  Vec3 dir;
  double radius;
  double na;
};

extern TissueProps cur_tissue;
extern ProbeProps cur_probe;  // shared by source and detector blocks
