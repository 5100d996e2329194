/*
 * Turns one document held in memory into a tree of Element, or reports the first thing that breaks
 * its grammar. parse clears the root and hands the text to a Reader, whose single cursor, at_,
 * moves forward only. The reader descends recursively: element reads a tag, its attributes and
 * content, calls chars for decoded values and text, and calls itself for a child. A failure
 * records its message and false passes up through the callers, so nothing is read after it.
 */
#include "fuzz/xml_subset.h"

#include <cstdint>

namespace xml_subset {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::size_t kMaxDepth = 64;  // far deeper than any picture
constexpr std::size_t kAttributesExpected = 10;  // most elements have fewer: one allocation

// Applied to characters that stand raw and to those written as references, so neither route lets
// through a surrogate (0xD800 to 0xDFFF), 0xFFFE, 0xFFFF or a control character other than tab, LF
// and CR.
bool is_xml_char(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Expects a code point that is_xml_char has accepted; it checks nothing itself. For example,
// 0x20AC takes the three-byte branch and becomes E2 82 AC.
void append_utf8(std::string &out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

class Reader {
 public:
  explicit Reader(std::string_view doc) : doc_(doc) {}

  bool document(Element &root) {
    // The declaration counts only at byte 0 and spelled exactly so; otherwise the cursor stays at
    // 0 and element rejects the '?' after '<'.
    if (doc_.starts_with(kDeclaration)) at_ = kDeclaration.size();
    skip_blanks();
    if (!element(root, 0)) return false;
    skip_blanks();
    if (at_ != doc_.size()) return fail("content after the root element");
    return true;
  }

  const std::string &error() const { return error_; }

 private:
  // Keeps only the first message, with the cursor's place at that moment, and returns false so
  // that a caller can fail in one statement.
  bool fail(const std::string &what) {
    if (error_.empty()) error_ = what + " at byte " + std::to_string(at_);
    return false;
  }

  bool more() const { return at_ < doc_.size(); }
  // The end reads as NUL, which a NUL byte in the document does too; loops and checks that must
  // tell them apart ask more().
  char peek() const { return more() ? doc_[at_] : '\0'; }

  void skip_blanks() {
    while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
  }

  static bool name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
  }
  static bool name_char(char c) {
    return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  }

  bool name(std::string &out) {
    if (!name_start(peek())) return fail("a name expected");
    const std::size_t from = at_;
    while (more() && name_char(peek())) ++at_;
    out.assign(doc_.substr(from, at_ - from));
    return true;
  }

  // One character of well-formed UTF-8 that is an XML character.
  bool character(uint32_t &c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(doc_[i]); };
    const unsigned char b0 = byte(at_);
    // The leading bits give the length; 0 marks a continuation byte or a lead of 0xF8 and above.
    std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || at_ + len > doc_.size()) return fail("a byte that begins no UTF-8 character");
    c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t i = 1; i < len; ++i) {
      if ((byte(at_ + i) & 0xC0) != 0x80) return fail("a broken UTF-8 sequence");
      c = (c << 6) | (byte(at_ + i) & 0x3F);
    }
    // Smallest code point that needs each length, indexed by len. C0 AF decodes to 0x2F, below
    // 0x80, and is refused as overlong.
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[len]) return fail("an overlong UTF-8 sequence");
    if (!is_xml_char(c)) return fail("a character XML does not allow");
    // The cursor moves only on success, so an error names the first byte of the sequence.
    at_ += len;
    return true;
  }

  bool reference(std::string &out) {
    ++at_;  // '&'
    const std::size_t end = doc_.find(';', at_);
    if (end == std::string_view::npos || end - at_ > 10) return fail("an unfinished reference");
    const std::string_view ref = doc_.substr(at_, end - at_);
    at_ = end + 1;
    if (ref == "amp") out += '&';
    else if (ref == "lt") out += '<';
    else if (ref == "gt") out += '>';
    else if (ref == "quot") out += '"';
    else if (ref == "apos") out += '\'';
    else if (ref.size() >= 2 && ref[0] == '#') {
      const bool hex = ref[1] == 'x';
      uint32_t c = 0;
      const std::string_view digits = ref.substr(hex ? 2 : 1);
      if (digits.empty()) return fail("a character reference without digits");
      for (char d : digits) {
        const int v = d >= '0' && d <= '9'                ? d - '0'
                      : hex && d >= 'a' && d <= 'f'       ? d - 'a' + 10
                      : hex && d >= 'A' && d <= 'F'       ? d - 'A' + 10
                                                          : -1;
        if (v < 0) return fail("a bad digit in a character reference");
        c = c * (hex ? 16 : 10) + v;
        // Tested after each digit, which also keeps c from overflowing: at most 0x10FFFF * 16 + 15
        // is computed, well within 32 bits.
        if (c > 0x10FFFF) return fail("a character reference beyond Unicode");
      }
      if (!is_xml_char(c)) return fail("a reference to a character XML does not allow");
      append_utf8(out, c);
    } else {
      return fail("an unknown entity");
    }
    return true;
  }

  // Character data up to `stop`, decoded into out.
  bool chars(std::string &out, char stop) {
    while (more() && peek() != stop) {
      const char c = peek();
      if (c == '&') {
        if (!reference(out)) return false;
        continue;
      }
      if (c == '<') return fail("'<' inside a value");
      // Looks back at the raw bytes, which is why the fast run below has to stop at every '>'. A
      // lone '>' passes on to character().
      if (c == '>' && at_ >= 2 && doc_.substr(at_ - 2, 3) == "]]>") return fail("']]>' in text");
      const std::size_t from = at_;
      // A run of printable ASCII at once, the common case.
      while (more() && peek() >= 0x20 && peek() < 0x7F && peek() != stop && peek() != '&' &&
             peek() != '<' && peek() != '>')
        ++at_;
      if (at_ > from) {
        out.append(doc_.substr(from, at_ - from));
        continue;
      }
      uint32_t ch;
      if (!character(ch)) return false;
      out.append(doc_.substr(from, at_ - from));
    }
    return true;
  }

  bool element(Element &e, std::size_t depth) {
    // Bounds the recursion, and with it the stack that a deeply nested input can use; the root is
    // at depth 0.
    if (depth > kMaxDepth) return fail("elements nested too deeply");
    if (peek() != '<') return fail("'<' expected");
    ++at_;
    if (!name(e.tag)) return false;
    e.attributes.reserve(kAttributesExpected);
    for (;;) {
      // Remembered to see whether blanks were skipped: a="1"b="2" fails, while a tag may close
      // with or without a blank.
      const std::size_t before = at_;
      skip_blanks();
      if (doc_.substr(at_).starts_with("/>")) {
        at_ += 2;
        return true;
      }
      if (peek() == '>') {
        ++at_;
        break;
      }
      if (at_ == before) return fail("a blank expected before an attribute");
      std::string attr, value;
      if (!name(attr)) return false;
      for (const auto &[n, v] : e.attributes)
        if (n == attr) return fail("attribute " + attr + " given twice");
      if (peek() != '=') return fail("'=' expected");
      ++at_;
      if (peek() != '"') return fail("'\"' expected");
      ++at_;
      if (!chars(value, '"')) return false;
      // chars also returns true at the end of the document, so the closing quote has to be
      // confirmed here.
      if (!more()) return fail("an unfinished attribute value");
      ++at_;
      e.attributes.emplace_back(std::move(attr), std::move(value));
    }
    for (;;) {
      // Appends on each pass, so the text around children runs together: <a>x<b/>y</a> gives a the
      // text "xy".
      if (!chars(e.text, '<')) return false;
      if (!more()) return fail("the end of " + e.tag + " is missing");
      if (doc_.substr(at_).starts_with("</")) {
        at_ += 2;
        std::string closing;
        if (!name(closing)) return false;
        if (closing != e.tag) return fail("</" + closing + "> closes <" + e.tag + ">");
        skip_blanks();
        if (peek() != '>') return fail("'>' expected");
        ++at_;
        return true;
      }
      // The reference to the new child stays valid during the call, since the recursion adds only
      // to that child's own vectors.
      e.children.emplace_back();
      if (!element(e.children.back(), depth + 1)) return false;
    }
  }

  std::string_view doc_;
  std::size_t at_ = 0;
  std::string error_;
};

}  // namespace

const std::string *Element::attribute(std::string_view name) const {
  for (const auto &[n, v] : attributes)
    if (n == name) return &v;
  return nullptr;
}

bool parse(std::string_view document, Element &root, std::string &error) {
  Reader r(document);
  // Needed because the reader appends to text and children. After a failure root holds whatever
  // was read up to then; error is written only on failure.
  root = Element{};
  const bool ok = r.document(root);
  if (!ok) error = r.error();
  return ok;
}

}  // namespace xml_subset
