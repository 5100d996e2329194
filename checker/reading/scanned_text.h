// A configuration file's text as the scanner reads it, seen once as it
// passes. The scanner reads this stream, which reads the text layer's (or a
// text held in memory) and keeps the last bytes read, its window, with the
// count of the lines before them. What the reading asks of the text (where
// an offset stands, the bytes of a line around a diagnostic) is answered from
// the window while it holds them; what the reading must know of bytes about
// to leave it, it is told of just before (Watcher::leaving). Nothing holds
// the file whole, whatever its size or where it comes from: a pipe or a
// device is read once, as a regular file is.
#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class ScannedText {
 public:
  // The bytes the window holds at least, besides the block being read,
  // and the most one read takes (the scanner asks for a few KiB at a time).
  static constexpr std::size_t kWindow = 32 * 1024;
  static constexpr std::size_t kMostRead = 16 * 1024;
  // Bytes before those its reader holds that the window keeps too: what a
  // diagnostic shows of its line begins up to 80 bytes before its column.
  static constexpr long long kKeptBeforeHeld = 128;

  // Told of the bytes [from, to) just read, and just before they leave.
  class Watcher {
   public:
    virtual void arrived(long long from, long long to) = 0;
    virtual void leaving(long long from, long long to) = 0;

   protected:
    ~Watcher() = default;
  };

  // Tells where the bytes its reader may still ask about begin (those its
  // scanner holds, the statement being read): the window keeps them all (a
  // token longer than the window stays whole in it).
  class Holder {
   public:
    virtual long long held_from() const = 0;

   protected:
    ~Holder() = default;
  };

  // Reads `inner`, which it closes; at most `limit` bytes are taken, and a
  // read past them fails (over_limit()).
  ScannedText(std::FILE *inner, unsigned long long limit, const Holder *holder = nullptr,
              std::size_t window = kWindow, std::size_t most_read = kMostRead);
  ~ScannedText();
  ScannedText(const ScannedText &) = delete;
  ScannedText &operator=(const ScannedText &) = delete;

  // The stream the scanner reads; nullptr when none could be made.
  std::FILE *stream() const { return stream_; }
  void watch(Watcher *watcher) { watcher_ = watcher; }

  // Bytes read so far, and the first the window still holds.
  long long size() const { return size_; }
  long long start() const { return start_; }
  bool holds(long long offset) const { return offset >= start_ && offset <= size_; }
  // Whether the byte at `offset` is held (read, and still in the window).
  bool has(long long offset) const { return offset >= start_ && offset < size_; }

  // Line (from 1) and column (bytes, from 1) of an offset the window holds
  // (size(): just after the last byte read).
  struct Place {
    long long line, column;
  };
  Place place(long long offset) const;
  // Where the line of a held offset begins; the line may have begun before
  // the window.
  long long line_start(long long offset) const;
  // The first newline at or after `from` among the held bytes, or -1.
  long long newline_from(long long from) const;
  // Appends the held bytes of [from, to) to `out`.
  void append(std::string &out, long long from, long long to) const;
  char at(long long offset) const { return ring_[index(offset)]; }

  // The last quote read that opens a quoted string (one right before a
  // word character), or -1; the last such before offset `before` (one the
  // window holds).
  long long opening_quote() const { return opening_quote_; }
  long long opening_quote_before(long long before) const;

  // Why the reading stopped: a read of the source failed (with its errno),
  // or the source holds more than the limit.
  bool failed() const { return failed_; }
  int error() const { return error_; }
  bool over_limit() const { return over_limit_; }

 private:
  // A block as it was read: where it begins, the line it begins on, and its
  // last newline (-1: none).
  struct Block {
    long long offset, line, last_newline;
    long long opening_quote;  // the last quote that opens a string up to the block's end, or -1
  };

  static ssize_t read_text(void *cookie, char *buf, std::size_t size);
  static int close_text(void *cookie);
  std::size_t index(long long offset) const { return static_cast<std::size_t>(offset) % ring_size_; }
  void take(const char *bytes, std::size_t n);
  void make_room(std::size_t n);
  void grow(std::size_t n);
  long long count_newlines(long long from, long long to) const;
  void note_quotes(const char *bytes, std::size_t n);

  std::FILE *inner_;
  std::FILE *stream_ = nullptr;
  unsigned long long limit_;
  const Holder *holder_;
  Watcher *watcher_ = nullptr;
  // The window's bytes, each at its offset modulo the size; not cleared,
  // as only what was read is looked at.
  std::unique_ptr<char[]> ring_;
  std::size_t ring_size_;
  std::size_t window_, most_read_;
  std::deque<Block> blocks_;  // those the window holds, in order
  long long size_ = 0, start_ = 0;
  long long next_line_ = 1;  // the line of the byte after the last read
  long long line_start_before_ = 0;  // where the line holding the window's first byte begins, if before it
  long long opening_quote_ = -1;
  long long opening_quote_before_start_ = -1;  // the last before the window's first byte
  bool quote_at_end_ = false;  // the last byte read is a quote
  bool ended_ = false, failed_ = false, over_limit_ = false;
  // The offset place() was asked last and its line.
  mutable struct {
    long long offset = -1, line = 0;
  } last_place_;
  int error_ = 0;
};
