#include "checker/messages/problem_messages.h"

#include <iterator>
#include <string_view>

#include "checker/messages/spellings.h"
#include "checker/text/numbers.h"
#include "checker/text/quoted.h"
#include "checker/text/trimmed.h"
#include "lang/accumulators.h"
#include "lang/grammar.h"
#include "model/registration.h"

namespace {

// A hint for each of registration's refusals, by the start of its message
// after "Source " or "Detector ".
struct RefusalHint {
  const char *about;
  const char *hint;
};
constexpr RefusalHint kRefusalHints[] = {
    {"position not defined", "give its position: `pos [x y z]`, in mm"},
    {"direction zeros or not defined", "give a direction of non-zero length, such as `dir [0 0 1]`"},
    {"radius non-positive", "give `rad` greater than 0, in mm"},
    {"radius negative", "give `rad` of 0 or more, in mm"},
    {"NA must be non-negative", "give `na` of 0 or more"},
    {"NA too large", "give `na` of at most 1 for a detector, pi/2 (1.5708) for a source"},
    {"Too many", "a file holds at most 255 sources and 255 detectors"},
};

const char *refusal_hint(const std::string &message) {
  for (const RefusalHint &h : kRefusalHints)
    if (message.find(h.about) != std::string::npos) return h.hint;
  return "";
}

}  // namespace

ProblemReport describe_stray_character(char c) {
  // 256 texts, each made when its byte is first met and kept: a file may
  // bring thousands of stray bytes, and no string is made for each.
  static constexpr std::string_view kBefore = "stray character ";
  static constexpr std::string_view kAfter = " is not part of the language; it is dropped (\"Unrecognized token\")";
  static constexpr char kDigits[] = "0123456789abcdef";
  static std::string made[256];
  const unsigned char byte = static_cast<unsigned char>(c);
  std::string &message = made[byte];
  if (message.empty()) {
    message.reserve(kBefore.size() + sizeof "byte 0x00" + kAfter.size());
    message.append(kBefore);
    if (byte >= 0x20 && byte < 0x7f)
      message.append(1, '`').append(1, c).append(1, '`');
    else
      message.append("byte 0x").append(1, kDigits[byte >> 4]).append(1, kDigits[byte & 0xF]);
    message.append(kAfter);
  }
  return {Code::stray_character, DiagnosticText::shared(message), "remove it"};
}

bool is_block_closing(int production) {
  return grammar::closes_block(production) && grammar::block_of(production) != grammar::tissue_block;
}

ProblemReport describe_rejection(int production, const char *message) {
  const std::string text = trimmed(message);
  if (is_block_closing(production)) {
    const char *block = grammar::block_of(production) == grammar::source_block ? "source" : "detector";
    const Vec3 &p = cur_probe.pos;
    const std::string at = position_unset(p) ? "" : " at [" + number(p.x) + " " + number(p.y) + " " + number(p.z) + "]";
    return {Code::probe_rejected, text + ": this " + block + " block" + at + " is refused and registers nothing",
            refusal_hint(text)};
  }
  if (production == production::seg_file) return {Code::value_out_of_range, text, "shorten the file name"};
  return {Code::value_out_of_range, text, "give a count below 2147483648, written as a plain integer"};
}

ProblemReport describe_incomplete_tissue(const char *message) {
  const struct {
    double value;
    int keyword;
  } properties[] = {{cur_tissue.mus, MUS}, {cur_tissue.mua, MUA}, {cur_tissue.g, G}, {cur_tissue.n, INDEX}};
  std::string missing, all;
  int count = 0;
  for (const auto &p : properties) {
    const std::string name = quoted(keyword_name(p.keyword));
    all += (all.empty() ? "" : &p == std::end(properties) - 1 ? " and " : ", ") + name;
    if (p.value != NOT_GIVEN) continue;
    missing += std::string(missing.empty() ? "" : ", ") + name;
    ++count;
  }
  return {Code::tissue_incomplete,
          trimmed(message) + ": " + missing + (count == 1 ? " is" : " are") + " not given (or given as -1)",
          "a tissue block needs all of " + all};
}

ProblemReport describe_open_quote(OpenQuote where) {
  switch (where) {
    case OpenQuote::at_end:
      return {Code::open_quote,
              "this quote opens a quoted string that is never closed: the rest of the file is read inside it, "
              "and a file read after it starts inside it",
              "a quote right before a word opens a quoted string: if it closes a name, put a blank after it; "
              "else close the quote on its line"};
    case OpenQuote::carried_in:
      return {Code::open_quote,
              "the file starts inside a quote left open by a file read before it, and ends inside it",
              "close the quote in the file where it opens"};
    case OpenQuote::file_name:
      break;
  }
  return {Code::open_quote,
          "the quote before the file name is not closed on its line; what follows is read as inside the quote, "
          "into the next file",
          "close it: `seg_file \"name\"`"};
}
