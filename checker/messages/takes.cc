/*
 * Turns a keyword token into words for what it takes and into a sample statement, by looking up
 * the keyword's row for its kind of value and then that kind's entry in a table here. Tokens with
 * no row, or with a kind the table lacks, give an empty string from both public functions.
 */
#include "checker/messages/takes.h"

#include "checker/messages/units.h"
#include "lang/keywords.h"

namespace {

using language::Value;

// The words for each kind of value, and an example of one.
struct ValueWords {
  Value value;
  const char *words;
  // Holds the value alone; example_of puts the keyword before it.
  const char *example;
};
constexpr ValueWords kValueWords[] = {
    {Value::integer, "an integer", "1000"},
    {Value::number, "a number", "1"},
    {Value::count, "a number, of which the integer part is kept", "10"},
    {Value::vector, "a vector: three numbers in `[ ]`", "[0 0 1]"},
    {Value::name, "a file name: a word, or a string in quotes", "\"head.seg\""},
    {Value::index_range, "two integers, the first and the last voxel, counted from 0", "0 9"},
    {Value::boolean, "an integer: 0 for off, any other for on", "1"},
    {Value::flag_setting, "a flag's name and an integer, 0 for off and any other for on", "mirror 1"},
};

const ValueWords *words_of(Value value) {
  for (const ValueWords &w : kValueWords)
    if (w.value == value) return &w;
  return nullptr;
}

}  // namespace

std::string takes_in_words(int keyword) {
  // This test comes before row(), so that a token that is no keyword is never looked up.
  if (!language::is_keyword_token(keyword)) return "";
  const language::Keyword &k = language::row(keyword);
  const ValueWords *w = words_of(k.value);
  if (w == nullptr) return "";
  std::string words = w->words;
  if (const char *unit = keyword_unit(keyword)) words.append(", in ").append(unit);
  return words;
}

std::string example_of(int keyword, const std::string &written) {
  if (!language::is_keyword_token(keyword)) return "";
  const language::Keyword &k = language::row(keyword);
  const ValueWords *w = words_of(k.value);
  if (w == nullptr) return "";
  const std::string statement = written + " " + w->example;
  // A flag is written through another statement, so `mirror` with the example `1` becomes
  // `set_flag mirror 1`.
  return k.kind == language::Kind::flag ? std::string(language::shown_spelling(SET_FLAG)) + " " + statement : statement;
}
