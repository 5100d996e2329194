#include "checker/reading/scanned_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "checker/text/newlines.h"
#include "lang/word_chars.h"

ScannedText::ScannedText(std::FILE *inner, unsigned long long limit, const Holder *holder, std::size_t window,
                         std::size_t most_read)
    : inner_(inner),
      limit_(limit),
      holder_(holder),
      ring_(new char[window + 2 * most_read]),
      ring_size_(window + 2 * most_read),
      window_(window),
      most_read_(most_read) {
  if (inner_ == nullptr) return;
  cookie_io_functions_t io{};
  io.read = read_text;
  io.close = close_text;
  stream_ = fopencookie(this, "r", io);
}

ScannedText::~ScannedText() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (inner_ != nullptr) std::fclose(inner_);
}

int ScannedText::close_text(void *) { return 0; }

ssize_t ScannedText::read_text(void *cookie, char *buf, std::size_t size) {
  auto *t = static_cast<ScannedText *>(cookie);
  if (t->failed_ || t->over_limit_) return -1;
  if (t->ended_) return 0;
  size = std::min(size, t->most_read_);
  // One byte beyond the limit tells a source of exactly that size from a
  // longer one.
  const unsigned long long room = t->limit_ - static_cast<unsigned long long>(t->size_);
  const std::size_t want = room >= size ? size : static_cast<std::size_t>(room) + 1;
  std::size_t got = std::fread(buf, 1, want, t->inner_);
  if (got < want) {
    if (std::ferror(t->inner_) != 0) {
      t->failed_ = true;
      t->error_ = errno;
    } else {
      t->ended_ = true;
    }
  }
  if (got > room) {
    got = static_cast<std::size_t>(room);
    t->over_limit_ = true;
  }
  t->take(buf, got);
  if (got == 0 && (t->failed_ || t->over_limit_)) return -1;
  return static_cast<ssize_t>(got);
}

void ScannedText::make_room(std::size_t n) {
  if (static_cast<std::size_t>(size_ - start_) + n <= ring_size_) return;
  // Once the ring could not take n more, whole blocks leave, the oldest
  // first, down to the window's size, all in one: the window keeps more
  // than its size, and what the reader holds.
  const long long held = holder_ != nullptr ? holder_->held_from() - kKeptBeforeHeld : size_;
  std::size_t leaving = 0;
  long long end = start_;
  long long line_start = line_start_before_;
  long long quote = opening_quote_before_start_;
  while (leaving < blocks_.size()) {
    const long long next = leaving + 1 < blocks_.size() ? blocks_[leaving + 1].offset : size_;
    if (next > held || static_cast<std::size_t>(size_ - next) < window_) break;
    if (blocks_[leaving].last_newline >= 0) line_start = blocks_[leaving].last_newline + 1;
    // A quote that ends a block opens a string by the byte after it, in
    // the next block, which stays.
    if (blocks_[leaving].opening_quote >= 0 && blocks_[leaving].opening_quote < next) quote = blocks_[leaving].opening_quote;
    end = next;
    ++leaving;
  }
  if (leaving > 0) {
    if (watcher_ != nullptr) watcher_->leaving(start_, end);
    blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(leaving));
    start_ = end;
    line_start_before_ = line_start;
    opening_quote_before_start_ = quote;
  }
  if (static_cast<std::size_t>(size_ - start_) + n > ring_size_) grow(n);
}

void ScannedText::grow(std::size_t n) {
  // Every held byte to its place in a ring half again the size it must be
  // (a token the reader holds whole grows as it is read).
  const std::size_t needed = static_cast<std::size_t>(size_ - start_) + n;
  const std::size_t grown_size = needed + needed / 2;
  std::unique_ptr<char[]> grown(new char[grown_size]);
  for (long long at = start_; at < size_;) {
    const std::size_t from = index(at);
    const std::size_t run = std::min(static_cast<std::size_t>(size_ - at), ring_size_ - from);
    for (std::size_t i = 0; i < run;) {
      const std::size_t to = static_cast<std::size_t>(at + static_cast<long long>(i)) % grown_size;
      const std::size_t part = std::min(run - i, grown_size - to);
      std::memcpy(grown.get() + to, ring_.get() + from + i, part);
      i += part;
    }
    at += static_cast<long long>(run);
  }
  ring_ = std::move(grown);
  ring_size_ = grown_size;
}

void ScannedText::take(const char *bytes, std::size_t n) {
  if (n == 0) return;
  make_room(n);
  const std::size_t at = index(size_);
  const std::size_t first = std::min(n, ring_size_ - at);
  std::memcpy(ring_.get() + at, bytes, first);
  std::memcpy(ring_.get(), bytes + first, n - first);
  const long long line = next_line_;
  const void *last = memrchr(bytes, '\n', n);
  note_quotes(bytes, n);
  blocks_.push_back(
      {size_, line, last != nullptr ? size_ + (static_cast<const char *>(last) - bytes) : -1, opening_quote_});
  next_line_ = line + static_cast<long long>(::count_newlines(bytes, n));
  const long long from = size_;
  size_ += static_cast<long long>(n);
  if (watcher_ != nullptr) watcher_->arrived(from, size_);
}

void ScannedText::note_quotes(const char *bytes, std::size_t n) {
  // Any quote of this block that opens a string comes after one that ends
  // the block before, which this block's first byte decides.
  if (quote_at_end_ && is_word_char(bytes[0])) {
    opening_quote_ = size_ - 1;
    if (!blocks_.empty()) blocks_.back().opening_quote = opening_quote_;
  }
  quote_at_end_ = bytes[n - 1] == '"';
  for (std::size_t end = n - 1; end > 0;) {
    const void *q = memrchr(bytes, '"', end);
    if (q == nullptr) break;
    const std::size_t i = static_cast<std::size_t>(static_cast<const char *>(q) - bytes);
    if (is_word_char(bytes[i + 1])) {
      opening_quote_ = size_ + static_cast<long long>(i);
      break;
    }
    end = i;
  }
}

long long ScannedText::count_newlines(long long from, long long to) const {
  if (from >= to) return 0;
  const std::size_t at = index(from);
  const std::size_t n = static_cast<std::size_t>(to - from);
  const std::size_t first = std::min(n, ring_size_ - at);
  return static_cast<long long>(::count_newlines(ring_.get() + at, first) +
                                ::count_newlines(ring_.get(), n - first));
}

ScannedText::Place ScannedText::place(long long offset) const {
  offset = std::clamp(offset, start_, size_);
  // The block that holds it: mostly one of the last.
  auto block = blocks_.end();
  while (block != blocks_.begin() && (block - 1)->offset > offset) --block;
  if (block == blocks_.begin()) return {next_line_, offset - line_start(offset) + 1};
  // Counted on from the place asked before where it lies between.
  long long from = (block - 1)->offset, line = (block - 1)->line;
  if (last_place_.offset >= from && last_place_.offset <= offset) {
    from = last_place_.offset;
    line = last_place_.line;
  }
  line += count_newlines(from, offset);
  last_place_ = {offset, line};
  return {line, offset - line_start(offset) + 1};
}

long long ScannedText::line_start(long long offset) const {
  offset = std::clamp(offset, start_, size_);
  // Back from the offset to the newline before it, through the ring's runs
  // from the last.
  for (long long to = offset; to > start_;) {
    const std::size_t end = index(to - 1) + 1;
    const std::size_t run = std::min(static_cast<std::size_t>(to - start_), end);
    if (const void *p = memrchr(ring_.get() + end - run, '\n', run))
      return to - static_cast<long long>(end - static_cast<std::size_t>(static_cast<const char *>(p) - ring_.get())) + 1;
    to -= static_cast<long long>(run);
  }
  return line_start_before_;
}

long long ScannedText::newline_from(long long from) const {
  from = std::max(from, start_);
  while (from < size_) {
    const std::size_t at = index(from);
    const std::size_t run = std::min(static_cast<std::size_t>(size_ - from), ring_size_ - at);
    if (const void *p = std::memchr(ring_.get() + at, '\n', run))
      return from + (static_cast<const char *>(p) - (ring_.get() + at));
    from += static_cast<long long>(run);
  }
  return -1;
}

void ScannedText::append(std::string &out, long long from, long long to) const {
  from = std::max(from, start_);
  to = std::min(to, size_);
  while (from < to) {
    const std::size_t at = index(from);
    const std::size_t run = std::min(static_cast<std::size_t>(to - from), ring_size_ - at);
    out.append(ring_.get() + at, run);
    from += static_cast<long long>(run);
  }
}

long long ScannedText::opening_quote_before(long long before) const {
  before = std::clamp(before, start_, size_);
  // Back through the ring's runs from the last, quote by quote.
  for (long long to = before; to > start_;) {
    const std::size_t end = index(to - 1) + 1;
    const std::size_t run = std::min(static_cast<std::size_t>(to - start_), end);
    const char *first = ring_.get() + end - run;
    for (std::size_t length = run; length > 0;) {
      const void *q = memrchr(first, '"', length);
      if (q == nullptr) break;
      length = static_cast<std::size_t>(static_cast<const char *>(q) - first);
      const long long i = to - static_cast<long long>(run - length);
      if (has(i + 1) && is_word_char(at(i + 1))) return i;
    }
    to -= static_cast<long long>(run);
  }
  return opening_quote_before_start_;
}
