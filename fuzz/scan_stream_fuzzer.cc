// The scanner over streams: reads of sizes taken from the input, an
// optional read error, an optional pass through the program's text layer
// (CR LF read as LF), buffers as small as one byte, so that refills,
// buffer growth and tokens split across reads happen all the time, and a
// detour the caller takes while scanning (scanner_host.h). The tokens must
// be the model's; the buffer must grow as the model's does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "reader/text_stream.h"
#include "tests/support/chunked_stream.h"
#include "fuzz/exit_trap.h"
#include "tests/support/reference_scanner.h"
#include "tests/support/scanner_host.h"
#include "lang/exit_status.h"
#include "lang/lexmod.h"

namespace {

constexpr size_t kHeader = 6;

struct Setup {
  int state;
  bool text_layer;
  bool unbuffered;
  bool fail;
  host::Detour detour;
  unsigned capacity;
  std::vector<size_t> sizes;
  size_t fail_at;
};

Setup decode(const uint8_t *h, size_t data_size) {
  Setup s;
  s.state = h[0] % 3;
  s.text_layer = h[0] / 3 % 2;
  s.unbuffered = h[0] / 6 % 2;
  s.fail = h[0] / 12 % 2;
  s.detour = static_cast<host::Detour>(h[0] / 24 % 3);
  // Mostly tiny buffers, sometimes the scanner's own size.
  s.capacity = h[1] < 240 ? 1 + h[1] % 48 : ref::BufferModel::kInitialCapacity;
  s.sizes = {1 + size_t{h[2]} % 17, 1 + size_t{h[3]} * 33, 1 + static_cast<size_t>(h[2] ^ h[3]) % 3};
  s.fail_at = (size_t{h[4]} << 8 | h[5]) % (data_size + 1);
  return s;
}

std::string without_crlf(const std::string &in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i)
    if (!(in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n')) out += in[i];
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < kHeader) return 0;
  const std::string raw(reinterpret_cast<const char *>(data + kHeader), size - kHeader);
  const Setup s = decode(data, raw.size());
  const std::string text = s.text_layer ? without_crlf(raw) : raw;

  FILE *f = chunked::open(raw, s.sizes, s.fail ? s.fail_at : chunked::kNever);
  if (s.text_layer) f = wrap_text_stream(f);
  if (f == nullptr) std::abort();
  if (s.unbuffered) setvbuf(f, nullptr, _IONBF, 0);

  ScanBuffer *b = yy_create_buffer(f, static_cast<int>(s.capacity));
  host::enter_state(b, s.state);
  yyrestart(f);
  std::vector<ref::Event> got;
  const int status = exit_trap::run([&] { host::scan_with_detours(b, s.detour, got); });
  host::reports = nullptr;  // a trapped exit skips the restores
  host::detour_home = nullptr;
  const unsigned capacity = b->capacity;
  yy_delete_buffer(b);
  fclose(f);

  const bool faulted = s.fail && s.fail_at < raw.size();
  if (status == exit_trap::kReturned) {
    // Without a fault the scan must reach the end.
    if (faulted) std::abort();
    ref::Scanner model;
    model.state = s.state;
    std::vector<ref::Event> want;
    std::vector<ref::MatchRun> runs;
    model.scan(text, want, &runs);
    host::expect_same(got, want);
    ref::BufferModel buffer(s.capacity);
    buffer.replay(text.size(), runs);
    if (capacity != buffer.capacity) {
      std::fprintf(stderr, "capacity %u, model %u\n", capacity, buffer.capacity);
      std::abort();
    }
  } else {
    // A failed read ends the run; what was returned before it is exact for
    // the bytes delivered before the fault (a CR there stays alone, since
    // its LF could not be read).
    if (status != EXIT_INTERNAL || !faulted) std::abort();
    const std::string head = raw.substr(0, s.fail_at);
    ref::Scanner model;
    model.state = s.state;
    std::vector<ref::Event> want;
    model.scan(s.text_layer ? without_crlf(head) : head, want);
    host::expect_prefix(got, want);
  }
  return 0;
}
