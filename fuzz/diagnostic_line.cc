#include "fuzz/diagnostic_line.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "checker/codes.h"

namespace {

enum Key { file, line, column, end_column, severity, code, message, hint, left_out };
constexpr const char *kKeys[] = {"file", "line", "column", "end_column", "severity", "code", "message", "hint",
                                 "left_out"};
constexpr unsigned kRequired = (1u << left_out) - 1;

// The bytes a JSON string stands for, as they are read: kept while short
// (every key, code and severity is), and compared on the way with the one
// text it may have to equal.
class Text {
 public:
  explicit Text(std::string_view expected = {}) : expected_(expected) {}

  void put(const char *bytes, std::size_t n) {
    if (n == 0) return;
    if (length_ + n <= sizeof head_) std::memcpy(head_ + length_, bytes, n);
    if (same_ && (length_ + n > expected_.size() || std::memcmp(expected_.data() + length_, bytes, n) != 0))
      same_ = false;
    length_ += n;
  }
  void put(char byte) { put(&byte, 1); }

  bool empty() const { return length_ == 0; }
  bool is_expected() const { return same_ && length_ == expected_.size(); }
  // Whether the text is `name`, a short text of the schema.
  bool is(const char *name) const {
    const std::size_t n = std::strlen(name);
    return n == length_ && n <= sizeof head_ && std::memcmp(head_, name, n) == 0;
  }

 private:
  std::string_view expected_;
  bool same_ = true;
  std::size_t length_ = 0;
  char head_[48];
};

int key_of(const Text &name) {
  for (std::size_t k = 0; k < std::size(kKeys); ++k)
    if (name.is(kKeys[k])) return static_cast<int>(k);
  return -1;
}

// The kind a code names; nullptr for none.
const CodeInfo *code_named(const Text &name) {
  for (const CodeInfo &info : kCodes)
    if (name.is(info.name)) return &info;
  return nullptr;
}

bool is_place(int k) { return k == line || k == column || k == end_column; }

// One line read by JSON's grammar (RFC 8259: strings of well-formed UTF-8
// with no raw control character, escapes with their surrogate pairs, nothing
// after the value) in one pass, and each value, as it is read whole, held to
// the shape of a diagnostic. The first fault, of the grammar or of the
// shape, is the line's; nothing is allocated.
class Reader {
 public:
  Reader(std::string_view text, std::string_view file_name)
      : at_(text.data()), end_(text.data() + text.size()), file_name_(file_name) {}

  // nullptr when the line is sound.
  const char *fault() {
    if (!value()) return fault_;
    blanks();
    if (at_ != end_) return "no JSON";
    return whole_fault();
  }

 private:
  // What is wrong with the object read whole; nullptr when nothing.
  const char *whole_fault() const {
    if ((seen_ & kRequired) != kRequired) return "a key missing";
    if (null_places_ != 0 && null_places_ != 3) return "a place partly null";
    // Read with the default options, each kind shows its own severity.
    if (shown_ != kind_->severity) return "a severity not the code's";
    if (((seen_ >> left_out) & 1) != (kind_->code == Code::diagnostics_left_out))
      return "left_out without the code diagnostics-left-out, or that code without it";
    return nullptr;
  }

  bool fail(const char *what) {
    fault_ = what;
    return false;
  }
  bool syntax() { return fail("no JSON"); }

  void blanks() {
    while (at_ < end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
  }
  bool take(char c) {
    blanks();
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  // A value of any kind, at the depth and key it stands at.
  bool value() {
    blanks();
    if (at_ == end_) return syntax();
    switch (*at_) {
      case '{': return object();
      case '[': return misplaced();  // no array anywhere in the shape
      case '"': return string_value();
      case 't': return literal("true") && misplaced();
      case 'f': return literal("false") && misplaced();
      case 'n': return literal("null") && null();
      default: return number();
    }
  }

  bool literal(const char *word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(end_ - at_) < n || std::memcmp(at_, word, n) != 0) return syntax();
    at_ += n;
    return true;
  }

  bool object() {
    ++at_;
    if (!(depth_ == 0 || (depth_ == 1 && key_ == left_out))) return misplaced();
    ++depth_;
    if (take('}')) {
      --depth_;
      return true;
    }
    do {
      blanks();
      if (at_ == end_ || *at_ != '"') return syntax();
      Text name;
      if (!string(name) || !key(name)) return false;
      if (!take(':')) return syntax();
      if (!value()) return false;
    } while (take(','));
    if (!take('}')) return syntax();
    --depth_;
    return true;
  }

  bool key(const Text &name) {
    if (depth_ == 2) {
      // A count for each code, each code once.
      const CodeInfo *info = code_named(name);
      if (info == nullptr) return fail("an unknown code in left_out");
      const unsigned long long bit = 1ull << static_cast<int>(info->code);
      if (counted_ & bit) return fail("a code twice in left_out");
      counted_ |= bit;
      return true;
    }
    key_ = key_of(name);
    if (key_ < 0) return fail("a key beside the schema's");
    if (seen_ & (1u << key_)) return fail("a key twice");
    seen_ |= 1u << key_;
    return true;
  }

  bool null() {
    if (depth_ != 1 || !is_place(key_)) return misplaced();
    ++null_places_;
    return true;
  }

  bool string_value() {
    Text value(depth_ == 1 && key_ == file ? file_name_ : std::string_view());
    if (!string(value)) return false;
    if (depth_ != 1 || is_place(key_) || key_ == left_out) return misplaced();
    if (key_ == file && !value.is_expected()) return fail("another file's name");
    if (key_ == message && value.empty()) return fail("an empty message");
    if (key_ == code && (kind_ = code_named(value)) == nullptr) return fail("an unknown code");
    if (key_ == severity) {
      if (value.is("error")) shown_ = Severity::error;
      else if (value.is("warning")) shown_ = Severity::warning;
      else if (value.is("note")) shown_ = Severity::note;
      else return fail("an unknown severity");
    }
    return true;
  }

  // A string from its opening quote, its bytes into `out`.
  bool string(Text &out) {
    ++at_;
    for (;;) {
      // The plain printable ASCII between the quote and the next byte that
      // needs a look, taken as one run.
      const char *run = at_;
      while (at_ < end_ && static_cast<unsigned char>(*at_) >= 0x20 && static_cast<unsigned char>(*at_) < 0x80 &&
             *at_ != '"' && *at_ != '\\')
        ++at_;
      out.put(run, static_cast<std::size_t>(at_ - run));
      if (at_ == end_) return syntax();
      const unsigned char c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '\\') {
        if (!escape(out)) return syntax();
      } else if (!utf8(out)) {
        return syntax();
      }
    }
  }

  bool escape(Text &out) {
    if (end_ - at_ < 2) return false;
    const char c = at_[1];
    at_ += 2;
    switch (c) {
      case '"': case '\\': case '/': out.put(c); return true;
      case 'b': out.put('\b'); return true;
      case 'f': out.put('\f'); return true;
      case 'n': out.put('\n'); return true;
      case 'r': out.put('\r'); return true;
      case 't': out.put('\t'); return true;
      case 'u': break;
      default: return false;
    }
    long point = hex4();
    if (point < 0 || (point >= 0xDC00 && point <= 0xDFFF)) return false;
    if (point >= 0xD800 && point <= 0xDBFF) {
      // A high surrogate only with the low one after it.
      if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
      at_ += 2;
      const long low = hex4();
      if (low < 0xDC00 || low > 0xDFFF) return false;
      point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
    }
    char bytes[4];
    std::size_t n;
    if (point < 0x80) {
      bytes[0] = static_cast<char>(point);
      n = 1;
    } else if (point < 0x800) {
      bytes[0] = static_cast<char>(0xC0 | (point >> 6));
      bytes[1] = static_cast<char>(0x80 | (point & 0x3F));
      n = 2;
    } else if (point < 0x10000) {
      bytes[0] = static_cast<char>(0xE0 | (point >> 12));
      bytes[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      bytes[2] = static_cast<char>(0x80 | (point & 0x3F));
      n = 3;
    } else {
      bytes[0] = static_cast<char>(0xF0 | (point >> 18));
      bytes[1] = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      bytes[2] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      bytes[3] = static_cast<char>(0x80 | (point & 0x3F));
      n = 4;
    }
    out.put(bytes, n);
    return true;
  }

  // Four hexadecimal digits; -1 when they are not.
  long hex4() {
    if (end_ - at_ < 4) return -1;
    long value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *at_++;
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return -1;
      value = value * 16 + digit;
    }
    return value;
  }

  // A byte that is not printable ASCII: a control character (refused) or
  // the start of a UTF-8 sequence, whose bytes are checked by the ranges of
  // well-formed UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF).
  bool utf8(Text &out) {
    const unsigned char c = static_cast<unsigned char>(*at_);
    std::size_t n;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end_ - at_) < n) return false;
    const unsigned char second = static_cast<unsigned char>(at_[1]);
    if (second < low || second > high) return false;
    for (std::size_t i = 2; i < n; ++i) {
      const unsigned char next = static_cast<unsigned char>(at_[i]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    out.put(at_, n);
    at_ += n;
    return true;
  }

  // A number by JSON's grammar. What the shape asks of a number is a whole
  // one from 1 (2 for end_column) up to the largest 64-bit integer: any
  // other (zero, negative, with a fraction or an exponent, larger) is out
  // of range where a place stands and misplaced elsewhere.
  bool number() {
    const bool negative = at_ < end_ && *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_ || *at_ < '0' || *at_ > '9') return syntax();
    unsigned long long whole = 0;
    bool fits = true;
    if (*at_ == '0') {
      ++at_;
    } else {
      for (; at_ < end_ && *at_ >= '0' && *at_ <= '9'; ++at_) {
        const unsigned digit = static_cast<unsigned>(*at_ - '0');
        if (whole > (static_cast<unsigned long long>(INT64_MAX) - digit) / 10) fits = false;
        else whole = whole * 10 + digit;
      }
    }
    bool integer = true;
    if (at_ < end_ && *at_ == '.') {
      ++at_;
      if (!digits()) return syntax();
      integer = false;
    }
    if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      if (at_ < end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (!digits()) return syntax();
      integer = false;
    }
    if (integer && !negative && fits && whole >= 1) return positive(static_cast<long long>(whole));
    if (depth_ == 1 && is_place(key_)) return fail("a place out of the schema's range");
    return misplaced();
  }
  bool digits() {
    const char *from = at_;
    while (at_ < end_ && *at_ >= '0' && *at_ <= '9') ++at_;
    return at_ != from;
  }

  bool positive(long long value) {
    if (depth_ == 2) return true;
    if (depth_ != 1 || !is_place(key_)) return misplaced();
    return value >= (key_ == end_column ? 2 : 1) || fail("a place out of the schema's range");
  }

  // A value of the wrong type for where it stands.
  bool misplaced() {
    if (depth_ == 0) return fail("no object");
    if (depth_ == 2) return fail("a count in left_out that is no positive integer");
    if (is_place(key_)) return fail("a place that is neither a number nor null");
    if (key_ == left_out) return fail("left_out not an object");
    return fail("a value that is no string");
  }

  const char *at_;
  const char *end_;
  std::string_view file_name_;
  const char *fault_ = nullptr;
  int depth_ = 0;
  int key_ = -1;
  unsigned seen_ = 0, null_places_ = 0;
  unsigned long long counted_ = 0;
  const CodeInfo *kind_ = nullptr;
  Severity shown_ = Severity::error;
};

}  // namespace

std::string diagnostic_line_error(std::string_view text, std::string_view file_name) {
  // A line of the JSON form has no byte order mark, which some readers
  // pass over at the start: named apart, as no JSON starts with its byte.
  if (!text.empty() && static_cast<unsigned char>(text[0]) == 0xEF) return "a byte order mark";
  const char *fault = Reader(text, file_name).fault();
  return fault != nullptr ? fault : std::string();
}
