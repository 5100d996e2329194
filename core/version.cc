/*
 * Hands out kToolsetVersion, so that callers need only core/lumen.h.
 */
#include "core/lumen.h"
#include "core/version.h"

namespace lumen {

const char *version() { return kToolsetVersion; }

}  // namespace lumen
