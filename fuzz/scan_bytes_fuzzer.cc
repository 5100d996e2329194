// The scanner over memory buffers, held against the reference model: the
// first byte picks the start state, the kind of buffer and a detour the
// caller takes while scanning (scanner_host.h); the rest is text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/reference_scanner.h"
#include "tests/support/scanner_host.h"
#include "lang/lexmod.h"

namespace {

// A text after the data that leaves every start state in INITIAL and tells
// them apart: INITIAL reports the quote, IN_QUOTE returns an empty STRING,
// END_QUOTE closes the quote silently.
constexpr char kProbe[] = "\"\n";

enum BufferKind { kScanBytes = 0, kScanBuffer = 1, kScanString = 2 };

ScanBuffer *make_buffer(int kind, const std::string &text, std::vector<char> &memory) {
  switch (kind) {
    case kScanBuffer:
      memory.assign(text.begin(), text.end());
      memory.push_back('\0');
      memory.push_back('\0');
      return yy_scan_buffer(memory.data(), static_cast<unsigned>(memory.size()));
    case kScanString:
      return yy_scan_string(text.c_str());
    default:
      return yy_scan_bytes(text.data(), static_cast<int>(text.size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const int state = data[0] % 3;
  const int kind = data[0] / 3 % 3;
  const auto detour = static_cast<host::Detour>(data[0] / 9 % 3);
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

  host::enter_state(nullptr, state);
  std::vector<char> memory;
  std::vector<ref::Event> got;
  ScanBuffer *b = make_buffer(kind, text, memory);
  if (b == nullptr) std::abort();
  host::scan_with_detours(b, detour, got);
  yy_delete_buffer(b);
  b = yy_scan_string(kProbe);
  host::scan_to_end(got);
  yy_delete_buffer(b);

  ref::Scanner model;
  model.state = state;
  std::vector<ref::Event> want;
  // yy_scan_string stops at the first NUL.
  model.scan(kind == kScanString ? std::string_view(text.c_str()) : std::string_view(text), want);
  model.scan(kProbe, want);
  host::expect_same(got, want);
  return 0;
}
