/*
 * Puts into words what goes wrong while a file is read: characters dropped, blocks and values
 * refused, properties not given, quotes left open. The functions give back a ProblemReport, or
 * fill one, and print nothing. Which property a refusal concerns, and its hint, are found by
 * searching the wording of the language's own message, so the fragments used here must follow that
 * wording. The reports on refused probe blocks and incomplete tissue also read the globals
 * `cur_probe` and `cur_tissue`, which must still hold the block's properties at the call.
 */
#include "checker/messages/problem_messages.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "checker/messages/spellings.h"
#include "checker/text/numbers.h"
#include "checker/text/quoted.h"
#include "checker/text/trimmed.h"
#include "lang/accumulators.h"
#include "lang/grammar.h"
#include "lang/lexmod.h"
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

// The first fragment found anywhere in the message wins, with case compared: "Source radius
// negative" passes over "radius non-positive" and gets the hint for `rad` of 0 or more. No match
// gives an empty hint, not a null pointer.
const char *refusal_hint(const std::string &message) {
  for (const RefusalHint &h : kRefusalHints)
    if (message.find(h.about) != std::string::npos) return h.hint;
  return "";
}

// Characters that editors and word processors put where the language wants
// plain ASCII, by code point, with what to write instead.
struct NamedCharacter {
  char32_t code_point;
  const char *name;
  const char *instead;  // "" where the character is best removed
};
constexpr NamedCharacter kNamed[] = {
    {0x00A0, "no-break space", " "},       {0x00B0, "degree sign", ""},
    {0x00B1, "plus-minus sign", ""},        {0x00B2, "superscript two", "2"},
    {0x00B3, "superscript three", "3"},     {0x00B5, "micro sign", ""},
    {0x00B9, "superscript one", "1"},       {0x00D7, "multiplication sign", "*"},
    {0x03BC, "Greek small letter mu", ""}, {0x2009, "thin space", " "},
    {0x2013, "en dash", "-"},               {0x2014, "em dash", "-"},
    {0x2018, "left single quotation mark", "'"}, {0x2019, "right single quotation mark", "'"},
    {0x201C, "left double quotation mark", "\""}, {0x201D, "right double quotation mark", "\""},
    {0x2212, "minus sign", "-"},            {0x202F, "narrow no-break space", " "},
    {0xFEFF, "byte order mark", ""},
};

// The code point of one whole UTF-8 character, or -1.
long decoded(std::string_view bytes) {
  const unsigned char lead = static_cast<unsigned char>(bytes.empty() ? 0 : bytes[0]);
  // ASCII, continuation bytes (0x80 to 0xBF) and the leads 0xC0 and 0xC1, which could begin
  // overlong forms only, get length 0 and so -1. Empty input does too, through its lead of 0.
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length < 2 || bytes.size() != length) return -1;
  // The mask keeps the lead's own bits of the code point, and each later byte adds six. For E2 80
  // 93 the mask is 0x0F and leaves 2; the next bytes make it 0x80, then 0x2013, the en dash.
  long cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if ((c & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Indexed by length: a code point below the least for its length is an overlong form, as E0 80
  // 80 would be 0 in three bytes. Surrogates and values past 0x10FFFF are no characters either.
  const long least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

std::string code_point_text(long cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04lX", cp);
  return text;
}

// The word "byte" and its blank take five characters, which describe_stray_text cuts off to list
// several bytes in a row; a change of this prefix must change that cut too.
std::string byte_text(unsigned char byte) {
  char text[16];
  std::snprintf(text, sizeof text, "byte 0x%02x", byte);
  return text;
}


constexpr double kLargestDetectorNA = 1.0;
constexpr double kLargestSourceNA = 1.5707963267948966;  // pi/2
// An NA from here to a right angle looks like an angle in degrees: above
// any sine or half-angle in radians, and no pinhole.
constexpr double kFewestDegrees = 2.0;
constexpr double kRightAngleDegrees = 90.0;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

}  // namespace

ProblemReport describe_stray_text(std::string_view character, long count, std::string *instead) {
  if (count > 1) {
    // A run repeats one byte, so the first stands for all; `character` must not be empty here.
    // `instead` is not written for a run.
    const unsigned char byte = static_cast<unsigned char>(character[0]);
    const std::string shown = byte >= 0x20 && byte < 0x7f ? "`" + std::string(1, character[0]) + "`" : byte_text(byte);
    return {Code::stray_character,
            "stray character " + shown + ", " + std::to_string(count) + " times in a row," +
                " is not part of the language; each is dropped (\"Unrecognized token\")",
            "remove them"};
  }
  const long cp = decoded(character);
  if (cp < 0) {
    std::string bytes;
    // The bytes E2 80, a character cut short, are listed as "0xe2 0x80".
    for (char c : character) bytes += (bytes.empty() ? "" : " ") + byte_text(static_cast<unsigned char>(c)).substr(5);
    return {Code::stray_character, "stray bytes " + bytes + " are no UTF-8 character and not part of the language; "
                                   "they are dropped (\"Unrecognized token\")",
            "remove them"};
  }
  const NamedCharacter *named = nullptr;
  for (const NamedCharacter &n : kNamed)
    if (n.code_point == static_cast<char32_t>(cp)) named = &n;
  std::string message = "stray character `" + std::string(character) + "` (" + code_point_text(cp) +
                        (named != nullptr ? std::string(", ") + named->name : std::string()) +
                        ") is not part of the language, which is written in ASCII; its " +
                        std::to_string(character.size()) + " bytes are dropped (\"Unrecognized token\")";
  std::string hint = "remove it";
  if (named != nullptr && named->instead[0] == ' ')
    hint = "write a plain space";
  else if (named != nullptr && named->instead[0] != '\0')
    hint = std::string("write `") + named->instead + "`, or remove it";
  // Written for the characters of the table only, and empty for one best removed, such as the
  // degree sign. For others the caller's string stays as it was, so it should come in empty.
  if (named != nullptr && instead != nullptr) *instead = named->instead;
  // Comes after the choice above, which has left "remove it" for the byte order mark because its
  // `instead` is empty.
  if (cp == 0xFEFF) hint = "save the file as UTF-8 without a byte order mark";
  return {Code::stray_character, std::move(message), std::move(hint)};
}

ProblemReport describe_carriage_returns(long count) {
  std::string message =
      "a lone carriage return (CR) ends no line in this language: it is dropped as a stray character, so what "
      "follows is read on the same line, and a `;` comment runs on past it";
  if (count > 1) message += " (" + std::to_string(count) + " in this file, only the first shown)";
  return {Code::lone_carriage_return, std::move(message), "end the lines with LF, or CR LF"};
}

ProblemReport describe_stray_character(char c) {
  // 256 texts, each made when its byte is first met and kept: a file may
  // bring thousands of stray bytes, and no string is made for each.
  static constexpr std::string_view kBefore = "stray character ";
  static constexpr std::string_view kAfter = " is not part of the language; it is dropped (\"Unrecognized token\")";
  static constexpr char kDigits[] = "0123456789abcdef";
  static std::string made[256];
  const unsigned char byte = static_cast<unsigned char>(c);
  std::string &message = made[byte];
  // An empty string marks a byte not met before, as a finished text is never empty.
  if (message.empty()) {
    // `sizeof` counts the closing zero as well, so the room is one more than the longest text
    // needs and the appends below do not allocate again.
    message.reserve(kBefore.size() + sizeof "byte 0x00" + kAfter.size());
    message.append(kBefore);
    if (byte >= 0x20 && byte < 0x7f)
      message.append(1, '`').append(1, c).append(1, '`');
    else
      message.append("byte 0x").append(1, kDigits[byte >> 4]).append(1, kDigits[byte & 0xF]);
    message.append(kAfter);
  }
  // The string stays in the static array, unchanged once made, so diagnostics may go on sharing it
  // after the return.
  return {Code::stray_character, DiagnosticText::shared(message), "remove it"};
}

// With tissue blocks excluded, describe_rejection can take a closed block that is not a source for
// a detector.
bool is_block_closing(int production) {
  return grammar::closes_block(production) && grammar::block_of(production) != grammar::tissue_block;
}

int refused_property(const char *message) {
  // A null message is searched as an empty one and gives 0, as does a refusal about no single
  // property, such as "Too many". The tests run in order, so a message with two of the words goes
  // to the earlier.
  const std::string_view m = message != nullptr ? message : "";
  if (m.find("position") != std::string_view::npos) return POS;
  if (m.find("direction") != std::string_view::npos) return DIR;
  if (m.find("radius") != std::string_view::npos) return RADIUS;
  if (m.find("NA") != std::string_view::npos) return NA;
  return 0;
}

namespace {

// An NA that looks like an angle in degrees: what it is in the block's
// terms, the sine of the half-angle for a detector, the half-angle in
// radians for a source.
bool degrees_hint(bool source, double na, std::string &hint, std::string *meant = nullptr) {
  const double limit = source ? kLargestSourceNA : kLargestDetectorNA;
  // Both limits lie below 2, so an NA of 1.5 for a detector is too large but is not taken for
  // degrees. Written as a negated whole, the test also turns away NaN. On false, `hint` and
  // `meant` are left untouched.
  if (!(na > limit && na > kFewestDegrees && na <= kRightAngleDegrees)) return false;
  const double radians = na * kRadiansPerDegree;
  // For 30 degrees the radians are about 0.5236: a source is told that value, a detector its sine,
  // 0.5.
  const std::string value = number(source ? radians : std::sin(radians));
  hint = "`na " + number(na) + "` looks like an angle in degrees: " +
         (source ? "a source's NA is its half-angle in radians, and " + number(na) + " degrees is `na " + value + "`"
                 : "a detector's NA is the sine of its half-angle, and for " + number(na) + " degrees it is `na " +
                       value + "`");
  if (meant != nullptr) *meant = value;
  return true;
}

}  // namespace

ProblemReport describe_rejection(int production, const char *message) {
  const std::string text = trimmed(message);
  if (is_block_closing(production)) {
    const bool source = grammar::block_of(production) == grammar::source_block;
    const char *block = source ? "source" : "detector";
    const Vec3 &p = cur_probe.pos;
    const std::string at = position_unset(p) ? "" : " at [" + number(p.x) + " " + number(p.y) + " " + number(p.z) + "]";
    std::string hint = refusal_hint(text);
    // The general hint set above is replaced only if the NA looks like degrees, so the result
    // needs no check: -1 keeps "give `na` of 0 or more", while 30 gets the converted value.
    if (refused_property(message) == NA) degrees_hint(source, cur_probe.na, hint);
    return {Code::probe_rejected, text + ": this " + block + " block" + at + " is refused and registers nothing",
            std::move(hint)};
  }
  // Outside probe blocks two refusals are told apart, a file name too long and a count too large.
  // A production that refuses anything else needs a case here, or it gets the advice on counts.
  if (production == production::seg_file) return {Code::value_out_of_range, text, "shorten the file name"};
  return {Code::value_out_of_range, text, "give a count below 2147483648, written as a plain integer"};
}

ProblemReport describe_closing_again(int production, const char *message) {
  // Meant for productions that pass is_block_closing: whatever is not a source block is called a
  // detector.
  const char *block = grammar::block_of(production) == grammar::source_block ? "source" : "detector";
  return {Code::probe_rejected,
          std::string("this `}` closes the ") + block + " block a second time: the block registers again, and " +
              "this time it is refused (" + trimmed(message) + "), as its first registration handed back " +
              "what it took",
          "remove this `}`"};
}

bool describe_aperture(bool source, double na, ProblemReport &out, std::string *meant) {
  std::string hint;
  // `out` and `meant` are written on success only, so a caller may pass a report it wants kept
  // otherwise.
  if (!degrees_hint(source, na, hint, meant)) return false;
  out = {Code::na_in_degrees,
         "`na " + number(na) + "` is above " + (source ? "pi/2 (1.5708), the largest NA of a source" :
                                                          "1, the largest NA of a detector") +
             ", and looks like an angle in degrees",
         std::move(hint)};
  return true;
}

ProblemReport describe_incomplete_tissue(const char *message) {
  const struct {
    double value;
    int keyword;
  } properties[] = {{cur_tissue.mus, MUS}, {cur_tissue.mua, MUA}, {cur_tissue.g, G}, {cur_tissue.n, INDEX}};
  std::string missing, all;
  int count = 0;
  // Taken by reference because the last property is known by its address in the array: a copy
  // would never match, and " and " would not be put before the last name.
  for (const auto &p : properties) {
    const std::string name = quoted(keyword_name(p.keyword));
    all += (all.empty() ? "" : &p == std::end(properties) - 1 ? " and " : ", ") + name;
    // NOT_GIVEN cannot be told from the same value written by the user, hence the message's "or
    // given as -1". The skip comes after `all` has grown, so the hint names all four properties
    // while `missing` has just those absent.
    if (p.value != NOT_GIVEN) continue;
    missing += std::string(missing.empty() ? "" : ", ") + name;
    ++count;
  }
  return {Code::tissue_incomplete,
          trimmed(message) + ": " + missing + (count == 1 ? " is" : " are") + " not given (or given as -1)",
          "a tissue block needs all of " + all};
}

ProblemReport describe_open_quote(OpenQuote where) {
  // Without a default, a compiler can warn when OpenQuote gains a value that has no case; until it
  // gets one, that value falls through to the file name's text below.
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
