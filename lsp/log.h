// The server's log: nothing unless asked for (--log FILE, or --log-level
// with standard error), so that the client's standard error stays quiet.
#pragma once

#include <cstdio>
#include <string_view>

namespace lsp {

enum class LogLevel { off, error, info, debug };

class Log {
 public:
  Log() = default;
  Log(std::FILE *to, LogLevel level) : to_(to), level_(level) {}
  bool wants(LogLevel l) const { return to_ != nullptr && l <= level_ && l != LogLevel::off; }
  void write(LogLevel l, std::string_view text) const;

 private:
  std::FILE *to_ = nullptr;
  LogLevel level_ = LogLevel::off;
};

}  // namespace lsp
