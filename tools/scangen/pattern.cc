// Phase 1: pattern text -> regular expression tree.
#include <cctype>

#include "tools/scangen/scangen.h"

namespace scangen {
namespace {

// Turns pattern text into a tree by recursive descent, with byte sets as the leaves. Parser moves
// a single index over the text: alternation calls concatenation, which calls repetition, which
// calls atom, and a parenthesised group leads back to alternation, so repetition binds tightest.
// Case folding happens as each leaf is made, and later phases see only plain sets.
// parse_set_members reads bracketed and named sets here and also the class table in build_classes.
std::unique_ptr<Regex> node(Regex::Kind kind, std::unique_ptr<Regex> left = nullptr,
                            std::unique_ptr<Regex> right = nullptr) {
  auto r = std::make_unique<Regex>();
  r->kind = kind;
  r->left = std::move(left);
  r->right = std::move(right);
  return r;
}

std::unique_ptr<Regex> set_node(const ByteSet &set) {
  auto r = node(Regex::kSet);
  r->set = set;
  return r;
}

unsigned char escaped(char c) {
  switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case '0': return 0;
    default: return static_cast<unsigned char>(c);
  }
}

ByteSet fold(ByteSet set) {
  for (int c = 'a'; c <= 'z'; ++c) {
    int upper = c - 'a' + 'A';
    // Either case brings in both, so a set of a and 3 becomes a, A and 3.
    if (set[c] || set[upper]) set.set(c).set(upper);
  }
  return set;
}

// Keeps a view of the text and a reference to the sets, so both must outlive it.
class Parser {
 public:
  Parser(std::string_view text, bool either_case, const std::vector<NamedSet> &sets)
      : text_(text), either_case_(either_case), sets_(sets) {}

  Pattern parse() {
    Pattern p;
    p.regex = alternation();
    if (peek('/')) {
      ++at_;
      auto trail = alternation();
      // The trail is part of the match, and its length tells how much to give back: ab/cd matches
      // four bytes with a trail_length of 2.
      p.trail_length = fixed_length(*trail);
      p.regex = node(Regex::kConcat, std::move(p.regex), std::move(trail));
    }
    // Text is left over after a stray closing parenthesis or a second slash.
    if (at_ != text_.size()) fail("unexpected character");
    return p;
  }

 private:
  bool peek(char c) const { return at_ < text_.size() && text_[at_] == c; }

  [[noreturn]] void fail(const std::string &why) const {
    throw TableError("pattern \"" + std::string(text_) + "\" at " + std::to_string(at_) + ": " + why);
  }

  std::unique_ptr<Regex> alternation() {
    auto left = concatenation();
    while (peek('|')) {
      ++at_;
      left = node(Regex::kAlt, std::move(left), concatenation());
    }
    return left;
  }

  std::unique_ptr<Regex> concatenation() {
    std::unique_ptr<Regex> left;
    while (at_ < text_.size() && !peek('|') && !peek(')') && !peek('/')) {
      auto next = repetition();
      left = left ? node(Regex::kConcat, std::move(left), std::move(next)) : std::move(next);
    }
    // Reached when an operand is missing, as in a| or ().
    if (!left) fail("empty expression");
    return left;
  }

  // Suffixes wrap what came before, so a*? is an optional around a star.
  std::unique_ptr<Regex> repetition() {
    auto r = atom();
    for (;;) {
      if (peek('*')) r = node(Regex::kStar, std::move(r));
      else if (peek('+')) r = node(Regex::kPlus, std::move(r));
      else if (peek('?')) r = node(Regex::kOpt, std::move(r));
      else return r;
      ++at_;
    }
  }

  std::unique_ptr<Regex> atom() {
    // Reads without a bounds check, since concatenation calls down here only while a character
    // remains.
    char c = text_[at_++];
    if (c == '(') {
      auto inner = alternation();
      if (!peek(')')) fail("missing )");
      ++at_;
      return inner;
    }
    if (c == '[') {
      // An escape is stepped over as two characters, so \] does not close the set. A backslash at
      // the very end can carry close beyond the text, which is why the test below is >= and not
      // ==.
      size_t close = at_;
      while (close < text_.size() && text_[close] != ']') close += text_[close] == '\\' ? 2 : 1;
      if (close >= text_.size()) fail("missing ]");
      ByteSet set = parse_set_members(text_.substr(at_, close - at_));
      at_ = close + 1;
      return set_node(either_case_ ? fold(set) : set);
    }
    if (c == '{') {
      size_t close = text_.find('}', at_);
      if (close == std::string_view::npos) fail("missing }");
      std::string_view name = text_.substr(at_, close - at_);
      at_ = close + 1;
      for (const NamedSet &s : sets_)
        if (s.name == name) {
          ByteSet set = parse_set_members(s.members);
          return set_node(either_case_ ? fold(set) : set);
        }
      fail("unknown set {" + std::string(name) + "}");
    }
    ByteSet set;
    if (c == '\\') {
      if (at_ == text_.size()) fail("trailing backslash");
      set.set(escaped(text_[at_++]));
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      set.set(static_cast<unsigned char>(c));
    } else {
      // Steps back so that the reported position is that of the character itself.
      --at_;
      fail("unescaped special character");
    }
    return set_node(either_case_ ? fold(set) : set);
  }

  // Counts the bytes each match must have: a(b|c) gives 1 + 1 = 2, while b|cd fails because 1 and
  // 2 differ. Repetitions and optionals are refused even where the length could be worked out.
  int fixed_length(const Regex &r) const {
    switch (r.kind) {
      case Regex::kSet: return 1;
      case Regex::kConcat: return fixed_length(*r.left) + fixed_length(*r.right);
      case Regex::kAlt: {
        int a = fixed_length(*r.left);
        if (a != fixed_length(*r.right)) fail("trailing context of varying length");
        return a;
      }
      default: fail("trailing context of varying length");
    }
  }

  std::string_view text_;
  size_t at_ = 0;
  bool either_case_;
  const std::vector<NamedSet> &sets_;
};

}  // namespace

ByteSet parse_set_members(std::string_view members) {
  ByteSet set;
  size_t i = 0;
  // The caret negates only as the first character; later it is an ordinary member.
  bool negate = !members.empty() && members[0] == '^';
  if (negate) ++i;
  auto next_byte = [&]() -> unsigned char {
    char c = members[i++];
    if (c != '\\') return static_cast<unsigned char>(c);
    if (i == members.size()) throw TableError("set [" + std::string(members) + "]: trailing backslash");
    return escaped(members[i++]);
  };
  while (i < members.size()) {
    unsigned char low = next_byte();
    unsigned char high = low;
    // A dash makes a range only when something follows it, so a-c is three bytes while a- is the
    // letter and the dash. An escaped dash is not seen here and stays a plain member.
    if (i + 1 < members.size() && members[i] == '-') {
      ++i;
      high = next_byte();
      if (high < low) throw TableError("set [" + std::string(members) + "]: empty range");
    }
    // The counter is an int because high can be 255, where an unsigned char would wrap to 0 and
    // the loop would not end.
    for (int b = low; b <= high; ++b) set.set(b);
  }
  if (negate) set.flip();
  return set;
}

Pattern parse_pattern(std::string_view text, bool either_case, const std::vector<NamedSet> &sets) {
  if (text.empty()) throw TableError("empty pattern");
  return Parser(text, either_case, sets).parse();
}

}  // namespace scangen
