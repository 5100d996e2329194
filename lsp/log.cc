/*
 * Writes each wanted message as one line stamped with UTC seconds and milliseconds, and flushes it
 * so that it is out before the server goes on.
 */
#include "lsp/log.h"

#include <ctime>

namespace lsp {

void Log::write(LogLevel l, std::string_view text) const {
  if (!wants(l)) return;
  const char *name = l == LogLevel::error ? "error" : l == LogLevel::info ? "info" : "debug";
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::fprintf(to_, "%lld.%03ld lumenls %s: %.*s\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000000, name,
               static_cast<int>(text.size()), text.data());
  std::fflush(to_);
}

}  // namespace lsp
