// The storage that the statement effects (lang/actions.h) fill.
#include "lang/actions.h"

TissueProps cur_tissue;
ProbeProps cur_probe;

namespace effects {

int32_t range_pair[2];
double vector_triple[kVectorSize];

}  // namespace effects
