#include "fuzz/diagnostic_line.h"

#include <cstdint>
#include <iterator>

#include "checker/codes.h"

namespace {

// A reader over one line of JSON. Each method reads one thing from where
// the last left off, blanks before it skipped, and says whether it was
// there; a false leaves the place of the fault in at().
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::size_t at() const { return at_; }

  bool take(char c) {
    blanks();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  bool at_end() {
    blanks();
    return at_ == text_.size();
  }

  bool literal(std::string_view word) {
    blanks();
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // A string, decoded into `out`.
  bool string(std::string &out) {
    out.clear();
    if (!take('"')) return false;
    for (;;) {
      // Plain ASCII, most of any text, is copied a run at a time.
      std::size_t end = at_;
      while (end < text_.size() && plain(text_[end])) ++end;
      out.append(text_, at_, end - at_);
      at_ = end;
      if (at_ == text_.size()) return false;
      const unsigned char c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\' ? !escape(out) : !utf8_sequence(out)) return false;
    }
  }

  // A number in JSON's grammar. `integer`: it has neither fraction nor
  // exponent and fits `value`.
  bool number(long long &value, bool &integer) {
    blanks();
    const bool negative = raw('-');
    if (!digit()) return false;
    unsigned long long magnitude = 0;
    bool fits = true;
    if (!raw('0')) {
      while (digit()) {
        const unsigned d = static_cast<unsigned>(text_[at_++] - '0');
        if (magnitude > (static_cast<unsigned long long>(INT64_MAX) - d) / 10) fits = false;
        magnitude = magnitude * 10 + d;
      }
    }
    integer = fits;
    if (raw('.')) {
      integer = false;
      if (!digits()) return false;
    }
    if (raw('e') || raw('E')) {
      integer = false;
      if (!raw('+')) raw('-');
      if (!digits()) return false;
    }
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
  }

 private:
  // Stands for itself inside a string.
  static bool plain(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && u != '"' && u != '\\';
  }
  void blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n'))
      ++at_;
  }
  bool raw(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool digit() const { return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; }
  bool digits() {
    if (!digit()) return false;
    while (digit()) ++at_;
    return true;
  }

  // Four hexadecimal digits after "\u".
  bool hex4(unsigned &unit) {
    if (text_.size() - at_ < 4) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      unit = unit * 16 + static_cast<unsigned>(d);
    }
    return true;
  }

  bool escape(std::string &out) {
    ++at_;  // the backslash
    if (at_ >= text_.size()) return false;
    const char c = text_[at_++];
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned point;
    if (!hex4(point)) return false;
    if (point >= 0xDC00 && point <= 0xDFFF) return false;  // a second half alone
    if (point >= 0xD800 && point <= 0xDBFF) {
      unsigned low;
      if (!raw('\\') || !raw('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
    }
    encode(point, out);
    return true;
  }

  static void encode(unsigned point, std::string &out) {
    if (point < 0x80) {
      out += static_cast<char>(point);
    } else if (point < 0x800) {
      out += static_cast<char>(0xC0 | (point >> 6));
      out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      out += static_cast<char>(0xE0 | (point >> 12));
      out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (point >> 18));
      out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (point & 0x3F));
    }
  }

  // One well-formed UTF-8 sequence of two to four bytes: no overlong form,
  // no surrogate, nothing beyond U+10FFFF.
  bool utf8_sequence(std::string &out) {
    const unsigned char lead = static_cast<unsigned char>(text_[at_]);
    int more;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (text_.size() - at_ <= static_cast<std::size_t>(more)) return false;
    for (int i = 1; i <= more; ++i) {
      const unsigned char c = static_cast<unsigned char>(text_[at_ + static_cast<std::size_t>(i)]);
      if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
    }
    out.append(text_.substr(at_, static_cast<std::size_t>(more) + 1));
    at_ += static_cast<std::size_t>(more) + 1;
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

enum Key { file, line, column, end_column, severity, code, message, hint, left_out };
constexpr const char *kKeys[] = {"file", "line", "column", "end_column", "severity", "code", "message", "hint",
                                 "left_out"};
constexpr unsigned kRequired = (1u << left_out) - 1;

// Compared byte by byte here: the library's comparisons are traced by the
// fuzzer, which learns nothing from the harness's own.
bool same_text(const std::string &a, const char *b) {
  std::size_t i = 0;
  for (; i < a.size(); ++i)
    if (b[i] == '\0' || a[i] != b[i]) return false;
  return b[i] == '\0';
}

int key_of(const std::string &name) {
  for (std::size_t k = 0; k < std::size(kKeys); ++k)
    if (same_text(name, kKeys[k])) return static_cast<int>(k);
  return -1;
}

// The kind a code names; nullptr for none.
const CodeInfo *code_named(const std::string &name) {
  for (const CodeInfo &info : kCodes)
    if (same_text(name, info.name)) return &info;
  return nullptr;
}

}  // namespace

std::string DiagnosticLine::error(std::string_view text, std::string_view file_name) {
  Reader r(text);
  const auto fail = [&r](const char *what) { return std::string(what) + " at byte " + std::to_string(r.at()); };
  if (!r.take('{')) return fail("no object");
  unsigned seen = 0, null_places = 0;
  const CodeInfo *kind = nullptr;
  Severity shown = Severity::error;
  bool first = true;
  while (!r.take('}')) {
    if (!first && !r.take(',')) return fail("no comma or end of the object");
    first = false;
    if (!r.string(key_)) return fail("no key");
    if (!r.take(':')) return fail("no colon after the key");
    const int k = key_of(key_);
    if (k < 0) return fail("a key beside the schema's");
    if (seen & (1u << k)) return fail("a key twice");
    seen |= 1u << k;
    switch (k) {
      case line:
      case column:
      case end_column: {
        if (r.literal("null")) {
          ++null_places;
          break;
        }
        long long value;
        bool integer;
        if (!r.number(value, integer)) return fail("a place that is neither a number nor null");
        if (!integer || value < (k == end_column ? 2 : 1)) return fail("a place out of the schema's range");
        break;
      }
      case left_out: {
        // A count for each code, each code once.
        if (!r.take('{')) return fail("left_out not an object");
        unsigned long long counted = 0;
        bool first_count = true;
        while (!r.take('}')) {
          if (!first_count && !r.take(',')) return fail("no comma or end of left_out");
          first_count = false;
          if (!r.string(value_)) return fail("no code in left_out");
          const CodeInfo *info = code_named(value_);
          if (info == nullptr) return fail("an unknown code in left_out");
          const unsigned long long bit = 1ull << static_cast<int>(info->code);
          if (counted & bit) return fail("a code twice in left_out");
          counted |= bit;
          long long count;
          bool integer;
          if (!r.take(':') || !r.number(count, integer) || !integer || count < 1)
            return fail("a count in left_out that is no positive integer");
        }
        break;
      }
      default:
        if (!r.string(value_)) return fail("a value that is no string");
        if (k == file && std::string_view(value_) != file_name) return fail("another file's name");
        if (k == message && value_.empty()) return fail("an empty message");
        if (k == code && (kind = code_named(value_)) == nullptr) return fail("an unknown code");
        if (k == severity) {
          if (same_text(value_, "error")) shown = Severity::error;
          else if (same_text(value_, "warning")) shown = Severity::warning;
          else if (same_text(value_, "note")) shown = Severity::note;
          else return fail("an unknown severity");
        }
    }
  }
  if (!r.at_end()) return fail("text after the object");
  if ((seen & kRequired) != kRequired) return fail("a key missing");
  if (null_places != 0 && null_places != 3) return fail("a place partly null");
  // Read with the default options, each kind shows its own severity.
  if (shown != kind->severity) return fail("a severity not the code's");
  if (((seen >> left_out) & 1) != (kind->code == Code::diagnostics_left_out))
    return fail("left_out without the code diagnostics-left-out, or that code without it");
  return {};
}
