// The base protocol's framing: messages as a header ("Content-Length: N",
// lines ended by CR LF, an empty line) and N bytes of JSON.  The reader takes
// bytes as they arrive, in pieces of any size, and gives back whole message
// bodies; whatever the client sends, it holds at most one message's worth of
// bytes and never waits on a message that can no longer complete.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lsp {

// A body larger than this is passed over unread (its bytes are counted, not
// kept) and reported: a 100 MB document fits, with its escapes.
inline constexpr std::size_t kMaxBodySize = 512u << 20;
// A header longer than this is not a header: the reader looks for the next.
inline constexpr std::size_t kMaxHeaderSize = 8192;
// JSON nested deeper than this is refused before it is parsed.
inline constexpr int kMaxNesting = 256;

// What came out of the stream.
struct Frame {
  enum Kind {
    message,    // body: one JSON value (not yet parsed)
    bad_header, // a header without a usable Content-Length; body: what it said
    too_large,  // a body above kMaxBodySize, passed over as it arrives; body: empty
  } kind;
  std::string body;
};

class FrameReader {
 public:
  // Takes bytes from the stream; whole frames are queued for next().
  void feed(std::string_view bytes);
  // The stream has been quiet for a while.  A body still short of its
  // Content-Length that already holds a whole JSON value is taken as it
  // is (the length was wrong): a client waiting for the answer would
  // otherwise wait for ever.  Result: whether a frame was queued.
  bool quiet();
  // The stream has ended: a body that holds a whole value is taken.
  void end() { quiet(); }

  bool has_next() const { return !ready_.empty(); }
  Frame next();
  // Bytes held, for the tests of the reader's bound.
  std::size_t held() const { return buffer_.size(); }
  // Whether a message is under way (a header or a body begun).
  bool mid_message() const { return !buffer_.empty() || state_ != State::header; }

 private:
  enum class State { header, body, skipping };
  void parse_headers();
  void take_body();
  void resync(std::string reason);

  State state_ = State::header;
  std::string buffer_;
  std::size_t body_length_ = 0;
  std::size_t skip_left_ = 0;
  std::vector<Frame> ready_;
  std::size_t ready_at_ = 0;
};

// The length of the JSON object or array at the start of `text` (blanks
// before it allowed), or npos when it is not complete there.  Sets
// `too_deep` when the nesting passes kMaxNesting before the end.
std::size_t json_value_end(std::string_view text, bool &too_deep);

// One message framed for the stream.
std::string frame(std::string_view body);

}  // namespace lsp
