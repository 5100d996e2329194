#include "checker/messages/syntax_messages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>

#include "checker/messages/spellings.h"
#include "checker/messages/takes.h"
#include "checker/messages/units.h"
#include "checker/text/quoted.h"
#include "lang/grammar.h"
#include "lang/keywords.h"
#include "lang/lexmod.h"

namespace {

// A list of tokens: those of a kind of keyword, or a few written out.
using Tokens = std::span<const int>;

bool has(const std::vector<int> &set, int token) { return std::find(set.begin(), set.end(), token) != set.end(); }
bool has(Tokens set, int token) { return std::find(set.begin(), set.end(), token) != set.end(); }

bool has_all(const std::vector<int> &set, Tokens tokens) {
  return std::all_of(tokens.begin(), tokens.end(), [&](int t) { return has(set, t); });
}

void remove_all(std::vector<int> &set, Tokens tokens) {
  for (int t : tokens) set.erase(std::remove(set.begin(), set.end(), t), set.end());
}

// The text found, cut when long: a quoted body may run to the line's end.
constexpr std::size_t kFoundShown = 40;
std::string found_text(const std::string &text) {
  if (text.size() <= kFoundShown) return quoted(text);
  return quoted(std::string_view(text).substr(0, kFoundShown)) + "...";
}

using language::Kind;
constexpr auto &kStatementKeywords = language::kTokensOf<Kind::statement, Kind::block>;
constexpr auto &kTissueProperties = language::kTokensOf<Kind::tissue_property>;
constexpr auto &kProbeProperties = language::kTokensOf<Kind::probe_property>;
constexpr auto &kFlagNames = language::kTokensOf<Kind::flag>;
constexpr int kClosingBrace[] = {'}'};
constexpr int kSetFlag[] = {SET_FLAG};
constexpr int kNumbers[] = {FLOAT, INTEGER};

void append_names(std::string &to, Tokens tokens) {
  const char *separator = "";
  for (int t : tokens) {
    to += separator;
    to += '`';
    to += keyword_name(t);
    to += '`';
    separator = ", ";
  }
}

// Words joined as a sentence lists them: "a, b or c". Written straight into
// one string; the last separator becomes " or " once the last is known.
class WordList {
 public:
  // Room for the usual lists, so that the string grows once.
  static constexpr std::size_t kUsual = 160;
  WordList() { words_.reserve(kUsual); }

  // Begins the next part: it is appended to the string given back.
  std::string &next() {
    if (!words_.empty()) {
      last_separator_ = words_.size();
      words_ += ", ";
    }
    return words_;
  }
  void add(std::string_view part) { next() += part; }

  std::string finish() {
    if (last_separator_ != std::string::npos) words_.replace(last_separator_, 2, " or ");
    return std::move(words_);
  }

 private:
  std::string words_;
  std::size_t last_separator_ = std::string::npos;
};

// A keyword of the line and its spelling there, as the messages name it:
// `img_x`, not `image_x`.
struct Written {
  int token = 0;
  std::string_view text;
};

// The last keyword on the line before the error: the statement the token
// belongs to, as far as one line tells.
Written statement_keyword(std::string_view line) {
  Written keyword;
  std::size_t i = 0;
  while (i < line.size()) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (std::isalnum(c) || c == '_') {
      std::size_t j = i;
      while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_')) ++j;
      if (int t = keyword_token(line.substr(i, j - i))) keyword = {t, line.substr(i, j - i)};
      i = j;
    } else {
      ++i;
    }
  }
  return keyword;
}

// The keyword right before the error, when the word before it is one.
Written previous_keyword(std::string_view line) {
  std::size_t end = line.size();
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == ',' || line[end - 1] == '='))
    --end;
  std::size_t begin = end;
  while (begin > 0 && (std::isalnum(static_cast<unsigned char>(line[begin - 1])) || line[begin - 1] == '_')) --begin;
  const std::string_view word = line.substr(begin, end - begin);
  return begin < end ? Written{keyword_token(word), word} : Written{};
}

bool wants_number(const std::vector<int> &expected) { return has(expected, FLOAT) || has(expected, INTEGER); }

bool wants_keyword(const std::vector<int> &expected) {
  return std::any_of(expected.begin(), expected.end(), [](int t) { return keyword_name(t) != nullptr; });
}

// The integer a real stands for, when it is one the language can hold.
bool whole_number(const std::string &text, long long &value) {
  char *end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v != std::floor(v)) return false;
  if (v < -2147483648.0 || v > 2147483647.0) return false;
  value = static_cast<long long>(v);
  return true;
}

std::string words_for(const std::vector<int> &expected) {
  std::vector<int> rest = expected;
  WordList words;
  const auto group = [&words](const char *what, Tokens tokens) {
    std::string &to = words.next();
    to += what;
    to += " (";
    append_names(to, tokens);
    to += ')';
  };
  if (has_all(rest, kClosingBrace)) {
    words.add("`}`");
    remove_all(rest, kClosingBrace);
  }
  if (has_all(rest, kTissueProperties)) {
    group("a tissue property", kTissueProperties);
    remove_all(rest, kTissueProperties);
  }
  if (has_all(rest, kProbeProperties)) {
    group("a probe property", kProbeProperties);
    remove_all(rest, kProbeProperties);
  }
  if (has_all(rest, kFlagNames)) {
    group("a flag name", kFlagNames);
    // `set_flag set_flag mirror 1` parses too, but is no advice.
    remove_all(rest, kFlagNames);
    remove_all(rest, kSetFlag);
  }
  if (has_all(rest, kStatementKeywords)) {
    words.add("a new statement");
    remove_all(rest, kStatementKeywords);
  }
  if (has_all(rest, kNumbers)) {
    words.add("a number");
    remove_all(rest, kNumbers);
  }
  for (int t : rest) {
    if (t == 0) words.add("the end of the file");
    else if (t == INTEGER) words.add("an integer");
    else if (t == FLOAT) words.add("a number");
    else if (t == STRING) words.add("a file name");
    else if (const char *k = keyword_name(t)) words.next().append("`").append(k).append("`");
    else if (t < 256) words.next().append("`").append(1, static_cast<char>(t)).append("`");
  }
  std::string text = words.finish();
  return text.empty() ? "nothing more" : text;
}

}  // namespace

std::string expected_in_words(const std::vector<int> &expected) {
  // The errors of a file mostly come at a few places of the grammar, each
  // with its own tokens expected: the last few lists are kept in words.
  struct Words {
    std::vector<int> expected;
    std::string words;
  };
  static Words recent[4];
  static std::size_t next = 0;
  for (const Words &w : recent)
    if (!w.words.empty() && w.expected == expected) return w.words;
  Words &kept = recent[next];
  next = (next + 1) % std::size(recent);
  kept.expected.assign(expected.begin(), expected.end());
  kept.words = words_for(expected);
  return kept.words;
}

namespace {

bool is_block_keyword(int token) { return token == TISSUE || token == SOURCE || token == DETECTOR; }

const char *block_word(int symbol_or_token) {
  switch (symbol_or_token) {
    case TISSUE:
    case grammar::tissue_block: return "tissue";
    case SOURCE:
    case grammar::source_block: return "source";
    default: return "detector";
  }
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool equal_folded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Another language's way of reading a file into this one.
bool is_include(std::string_view word) {
  for (std::string_view w : {"include", "#include", "@include", "import", "\\input", "input"})
    if (equal_folded(word, w)) return true;
  return false;
}

// The marker of another language's comment that a word begins with.
std::string_view comment_marker(std::string_view word) {
  if (starts_with(word, "//")) return "//";
  if (starts_with(word, "#")) return "#";
  return {};
}

// Where a vector's values stand.
bool in_vector(const SyntaxError &e) {
  return (e.context.keyword == POS || e.context.keyword == DIR) && e.context.tokens >= 2;
}

// Tokens that cannot be a statement's value: the statement before them is short.
bool ends_a_statement(int token) {
  return token == 0 || token == '}' || language::is_keyword_token(token);
}

bool wants_value(const std::vector<int> &expected) {
  return wants_number(expected) || has(expected, STRING) || has(expected, '[') || has_all(expected, kFlagNames);
}

// The last number of the text before the error: the value a unit word follows.
std::string_view last_number(std::string_view line) {
  std::size_t end = line.size();
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == ',')) --end;
  std::size_t begin = end;
  while (begin > 0 && std::strchr("0123456789+-.eE", line[begin - 1]) != nullptr) --begin;
  const std::string_view n = line.substr(begin, end - begin);
  return !n.empty() && std::any_of(n.begin(), n.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })
             ? n
             : std::string_view{};
}

bool unit_word(const SyntaxError &e) {
  if (e.found_token != STRING) return false;
  const bool after_number = e.ended_right_before != 0 ? grammar::rule(e.ended_right_before).rhs[1] == grammar::number
                                                      : in_vector(e) && has(e.expected, ']');
  return after_number && is_unit_name(e.found_text);
}

// The keyword a unit word is said of: the statement that ended before it,
// or the vector's.
int unit_keyword(const SyntaxError &e) {
  return e.ended_right_before != 0 ? grammar::keyword_of(e.ended_right_before) : e.context.keyword;
}

}  // namespace

Code syntax_error_code(const SyntaxError &e) {
  if (e.found_token == FLOAT && has(e.expected, INTEGER) && !has(e.expected, FLOAT)) return Code::float_for_integer;
  NumberWithUnit n;
  if (e.found_token == STRING && wants_number(e.expected) && split_unit(e.found_text, n))
    return Code::unit_after_number;
  if (unit_word(e)) return Code::unit_after_number;
  if (e.found_token == STRING && !e.quoted_body && wants_keyword(e.expected)) {
    if (is_include(e.found_text)) return Code::no_include;
    if (!comment_marker(e.found_text).empty()) return Code::foreign_comment;
  }
  if (has(e.expected, '[') && ((e.stray_bracket && (e.found_token == INTEGER || e.found_token == FLOAT)) || e.found_token == '{'))
    return Code::vector_brackets;
  if ((e.found_token == INTEGER || e.found_token == FLOAT) && has(e.expected, '{') && is_block_keyword(e.context.keyword))
    return Code::block_number;
  if (e.ended_block != 0 && (e.found_token == '}' || e.context.keyword != 0)) return Code::nested_block;
  if (e.context.keyword != 0 && wants_value(e.expected) &&
      (ends_a_statement(e.found_token) || (e.found_token == ']' && in_vector(e))))
    return Code::missing_value;
  if (e.found_token == STRING && wants_keyword(e.expected)) return Code::unknown_word;
  return Code::syntax_error;
}

int meant_keyword(const SyntaxError &e) {
  if (e.found_token != STRING || e.quoted_body || syntax_error_code(e) != Code::unknown_word) return 0;
  return meant_keyword_of_unknown_word(e);
}

int meant_keyword_of_unknown_word(const SyntaxError &e) {
  const std::string near = nearest_spelling(e.meant_text.empty() ? e.found_text : e.meant_text, e.expected);
  return near.empty() ? 0 : keyword_token(near);
}

RepairAction repair_of(const SyntaxError &e) { return repair_of(e, syntax_error_code(e)); }

RepairAction repair_of(const SyntaxError &e, Code code) {
  switch (code) {
    case Code::unknown_word:
      if (const int meant = e.quoted_body ? 0 : meant_keyword_of_unknown_word(e)) return {Repair::replace, meant};
      if (e.quoted_body) return {Repair::none, 0};
      // A word of no known kind where a statement begins: a block of its
      // own kind goes with it.
      return {e.context.keyword == 0 ? Repair::skip_block : Repair::none, 0};
    case Code::foreign_comment:
    case Code::no_include: return {Repair::skip_line, 0};
    case Code::vector_brackets: return {e.found_token == '{' ? Repair::replace : Repair::insert, '['};
    // A vector or a block where a value is wanted: dropped whole.
    case Code::syntax_error:
      return {(e.found_token == '[' || e.found_token == '{') && wants_number(e.expected) ? Repair::skip_block
                                                                                         : Repair::none,
              0};
    default: return {Repair::none, 0};
  }
}

SyntaxReport describe_syntax_error(const SyntaxError &e) {
  const std::string found = e.found_token == 0 ? "the end of the file" : found_text(e.found_text);
  const Code code = syntax_error_code(e);
  SyntaxReport r{};
  r.code = code;

  if (code == Code::float_for_integer || code == Code::unit_after_number) {
    // Said of the statement's keyword; the words of what was expected are not needed.
    const Written written = statement_keyword(e.line_before);
    const int keyword = written.token;
    if (code == Code::float_for_integer) {
      long long value = 0;
      r.message = (keyword != 0 ? quoted(written.text) : std::string("this value")) +
                  " takes an integer, and " + found + " is a real number";
      r.fixes = whole_number(e.found_text, value);
      if (r.fixes) r.replacement = std::to_string(value);
      r.hint = r.fixes ? "write `" + r.replacement + "`" : "write a whole number of digits, without a point or exponent";
      return r;
    }
    NumberWithUnit n;
    if (split_unit(e.found_text, n)) {
      r.message = "units are not part of the language: " + found + " is the number `" + n.number +
                  "` followed by `" + n.unit + "`";
      r.hint = unit_hint(keyword, n, &r.replacement);
      r.fixes = !r.replacement.empty();
      return r;
    }
    // The unit as a word of its own, after the number: the fix writes the
    // number in place of both.
    const std::string_view number = last_number(e.line_before);
    n.number = std::string(number);
    n.unit = e.found_text;
    r.message = "units are not part of the language: " + found + " after the number" +
                (n.number.empty() ? std::string() : " `" + n.number + "`") + " is read as a word of its own";
    if (n.number.empty()) {
      r.hint = "write the number alone, in the language's unit";
      return r;
    }
    r.hint = unit_hint(unit_keyword(e), n, &r.replacement);
    r.fixes = !r.replacement.empty();
    r.fix_from = e.found.begin - static_cast<long long>(e.line_before.size()) +
                 static_cast<long long>(number.data() - e.line_before.data());
    return r;
  }
  switch (code) {
    case Code::foreign_comment: {
      const std::string marker(comment_marker(e.found_text));
      r.message = quoted(marker) + " does not begin a comment in this language: a comment begins with `;` and " +
                  "runs to the end of its line";
      r.hint = "write `;` in place of " + quoted(marker);
      r.fixes = true;
      r.replacement = ";";
      r.fix_to = e.found.begin + static_cast<long long>(marker.size());
      return r;
    }
    case Code::no_include:
      r.message = "the language has no " + quoted(e.found_text) +
                  ": a file cannot read another; each file is read alone, from the defaults";
      r.hint = "copy the other file's statements into this one";
      return r;
    case Code::vector_brackets:
      r.message = (e.context.keyword != 0 ? quoted(keyword_name(e.context.keyword)) + " takes " +
                                                takes_in_words(e.context.keyword)
                                          : std::string("a vector is three numbers in `[ ]`")) +
                  "; " + (e.found_token == '{' ? "`{`" : "`(`") + " does not begin one";
      r.hint = "write the vector in square brackets: `[x y z]`";
      if (e.bracketed.size() >= 2) {
        std::string meant(e.bracketed);
        meant.front() = '[';
        meant.back() = ']';
        r.hint = "write it in square brackets: " + quoted(meant);
        r.fixes = true;
        r.replacement = std::move(meant);
      }
      return r;
    case Code::block_number: {
      const bool tissue = e.context.keyword == TISSUE;
      r.message = quoted(block_word(e.context.keyword)) + " takes no number: " +
                  (tissue ? "tissue types" : e.context.keyword == SOURCE ? "sources" : "detectors") +
                  " are numbered by the order of their blocks, from " + (tissue ? "1" : "0") + "; this block is " +
                  (tissue ? "type " : "number ") + std::to_string(e.block_number);
      r.hint = std::string("write `") + block_word(e.context.keyword) + " {`";
      // The number goes, with the blank before it.
      r.fixes = true;
      r.fix_from = e.context.statement.end;
      return r;
    }
    case Code::nested_block: {
      const char *outer = block_word(e.ended_block);
      r.related.push_back({e.ended_block_opening.begin, e.ended_block_opening.end,
                           std::string("the ") + outer + " block, opened here", {}, 0, 0, 0});
      if (e.found_token == '}') {
        r.message = std::string("this `}` closes no block: the ") + outer +
                    " block it is meant for was ended by a statement inside it, and it registers nothing";
        r.hint = std::string("statements stand outside blocks: move them after the ") + outer + " block's `}`";
      } else {
        r.message = std::string("blocks do not nest: ") + quoted(block_word(e.context.keyword)) + " inside the " +
                    outer + " block ends it unclosed, so that block registers nothing";
        r.hint = std::string("close the ") + outer + " block with `}` before " +
                 quoted(block_word(e.context.keyword));
      }
      return r;
    }
    case Code::missing_value: {
      const std::string statement = e.statement_text.empty() ? std::string("the statement") : quoted(e.statement_text);
      r.related.push_back({e.context.statement.begin, e.context.statement.end, "the statement that is short",
                           {}, 0, 0, 0});
      // The keyword whose value is short: a flag's, not set_flag's.
      const Written subject = statement_keyword(e.statement_text);
      const std::string takes = takes_in_words(subject.token);
      if (takes.empty()) {
        r.message = statement + " is short: expected " + expected_in_words(e.expected) + " after it, found " + found;
        return r;
      }
      r.message = statement + " is short: " + quoted(subject.text) + " takes " + takes + "; found " + found;
      r.hint = "write it whole, such as " + quoted(example_of(subject.token, std::string(subject.text)));
      return r;
    }
    default: break;
  }
  // What was expected, and after which keyword.
  std::string expected = expected_in_words(e.expected);
  const Written before = previous_keyword(e.line_before);
  if (before.token != 0) expected.append(" after `").append(before.text).append("`");
  // A keyword of another place: a property outside its block, a flag
  // without set_flag.
  if (has(e.expected, TISSUE)) {
    const std::string &word = e.found_text;
    if (has(kTissueProperties, e.found_token))
      r.hint = quoted(word) + " is a tissue property: it belongs inside `tissue { ... }`";
    else if (has(kProbeProperties, e.found_token))
      r.hint = quoted(word) + " is a probe property: it belongs inside `source { ... }` or `detector { ... }`";
    else if (has(kFlagNames, e.found_token))
      r.hint = quoted(word) + " is a flag: write `set_flag " + word + " 1` (or 0)";
  }
  if (e.quoted_body) {
    // The quote, not the word, is the mistake.
    r.message = found + " is read as one quoted string: a quote opened " +
                (e.quote_opened.empty() ? std::string("earlier") : e.quote_opened) +
                " is still open, and the string runs up to the next `\"`; expected " + expected;
    r.hint = "close the quote where it opens";
    return r;
  }
  r.message.reserve(found.size() + expected.size() + 32);
  if (code == Code::unknown_word) {
    const std::string near = nearest_spelling(e.meant_text.empty() ? e.found_text : e.meant_text, e.expected);
    r.message.append(found).append(" is no keyword here; expected ").append(expected);
    if (!near.empty()) {
      r.hint = "did you mean " + quoted(near) + "?";
      r.fixes = true;
      r.replacement = near;
    }
  } else {
    r.message.append("expected ").append(expected).append(", found ").append(found);
    // A value that is none of what the statement takes: what it takes.
    const Written subject = statement_keyword(e.statement_text);
    const std::string takes = takes_in_words(subject.token);
    if (r.hint.empty() && e.context.keyword != 0 && !takes.empty())
      r.hint = quoted(subject.text) + " takes " + takes + ", such as " +
               quoted(example_of(subject.token, std::string(subject.text)));
  }
  return r;
}
