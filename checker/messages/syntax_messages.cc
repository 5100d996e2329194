#include "checker/messages/syntax_messages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string_view>

#include "checker/messages/spellings.h"
#include "checker/messages/units.h"
#include "checker/text/quoted.h"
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

Code syntax_error_code(const SyntaxError &e) {
  if (e.found_token == FLOAT && has(e.expected, INTEGER) && !has(e.expected, FLOAT)) return Code::float_for_integer;
  NumberWithUnit n;
  if (e.found_token == STRING && wants_number(e.expected) && split_unit(e.found_text, n))
    return Code::unit_after_number;
  if (e.found_token == STRING && wants_keyword(e.expected)) return Code::unknown_word;
  return Code::syntax_error;
}

SyntaxReport describe_syntax_error(const SyntaxError &e) {
  const std::string found = e.found_token == 0 ? "the end of the file" : found_text(e.found_text);
  const Code code = syntax_error_code(e);
  SyntaxReport r{code, {}, {}, false, {}};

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
    split_unit(e.found_text, n);
    r.message = "units are not part of the language: " + found + " is the number `" + n.number +
                "` followed by `" + n.unit + "`";
    r.hint = unit_hint(keyword, n, &r.replacement);
    r.fixes = !r.replacement.empty();
    return r;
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
  r.message.reserve(found.size() + expected.size() + 32);
  if (code == Code::unknown_word) {
    const std::string near = nearest_spelling(e.found_text, e.expected);
    r.message.append(found).append(" is no keyword here; expected ").append(expected);
    if (!near.empty()) {
      r.hint = "did you mean " + quoted(near) + "?";
      r.fixes = true;
      r.replacement = near;
    }
  } else {
    r.message.append("expected ").append(expected).append(", found ").append(found);
  }
  return r;
}
