// The reading core: one configuration text in, its answers out, as values.
//
// Every front end (the programs, the language server, the Python module,
// the page in the browser) reads through these functions.  A call takes the
// configuration's bytes (as a file's bytes: CR LF read as LF) and a name for
// its messages, reads them from a clean state (the record's defaults, the
// scanner's start state and line count, the block accumulators), and gives
// back what the programs would print for that file alone, without printing
// and without ending the process.  The same bytes always give the same
// answer, whatever was read before.
//
// Calls from several threads are safe: they take one lock and run one at a
// time.  Any bytes, however large or broken, give an answer; memory running
// out is an answer too (status 2 with its message), not an exit.
//
// check() and effective() need the checker (the library lumen_core, built
// where nlohmann-json is found); convert() and picture() need nothing beyond
// the standard library (lumen_core_convert).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lang/exit_status.h"

namespace lumen {

inline constexpr const char *kTextName = "<string>";

// The programs' exit statuses, as the calls report them.
inline constexpr int kStatusOk = EXIT_OK;              // converted, drawn, or no error
inline constexpr int kStatusFailed = EXIT_FAILED;      // a problem of the configuration
inline constexpr int kStatusInternal = EXIT_INTERNAL;  // memory exhausted, a scanner failure

enum class Severity { error, warning, note };

// A place in the text: line and column counted from 1, the column in
// bytes; byte offsets from the start of the text as given.  Line 0: the
// file as a whole (the offsets are then -1).
struct Place {
  int line = 0;
  int column = 0;
  long long offset = -1;
};

// A text to put in place of [begin, end): what a quick fix does.
struct Edit {
  Place begin, end;
  std::string text;
};

// A second place a diagnostic speaks of (the block that registered first,
// the earlier property), with what it is.
struct Related {
  Place begin, end;
  std::string message;
};

// One problem, exactly as lumencheck reports it.
struct Diagnostic {
  std::string file;
  Place begin, end;  // end: one past the last byte concerned
  int end_column = 0;  // lumencheck's end column: one past the last on begin's line (0: the file)
  Severity severity = Severity::error;
  std::string code;     // stable, one per kind of problem (lumencheck --list-codes)
  std::string message;  // what is wrong
  std::string hint;     // what to do; empty when nothing clear can be said
  std::vector<Edit> fixes;
  std::vector<Related> related;
  // Found by validation on what was read around the text's errors: it may
  // change once they are fixed (lumencheck's `note:` line).
  bool rests_on_errors = false;
};

// lumencheck's options.
struct CheckOptions {
  bool warnings_are_errors = false;  // -W error
  std::vector<std::string> ignored;  // --ignore: codes of warnings and notes not shown
  // Also the printed forms, in CheckResult::text and ::json.
  bool text_form = false;
  bool json_form = false;
};

struct CheckResult {
  std::vector<Diagnostic> diagnostics;  // in the order of the text, the file's own last
  bool has_error = false;               // lumencheck's status would be 1
  bool converts = false;                // read, derived and validated without error
  int status = kStatusOk;               // lumencheck's exit status for this file alone
  std::string text;  // lumencheck's text lines (no colour, no source lines), when asked
  std::string json;  // lumencheck --format=json's lines, when asked
};

// The diagnostics of lumencheck for `text`, named `name` in them.
CheckResult check(std::string_view text, std::string_view name = kTextName, const CheckOptions &options = {});

// The severity of the diagnostics of the stable code `code`; false for no
// such code (lumencheck --list-codes lists them).
bool code_severity(std::string_view code, Severity &severity);

struct EffectiveResult {
  bool converts = false;
  std::string json;           // lumencheck --effective's document; empty when it does not convert
  CheckResult diagnostics;    // what lumencheck --effective prints on standard error, as values
};

// The effective record with the origin of every value, exactly as
// lumencheck --effective writes it for that file alone.
EffectiveResult effective(std::string_view text, std::string_view name = kTextName);

struct ConvertResult {
  int status = kStatusOk;  // lumenprep's exit status for this file alone
  std::string input_file;  // the simulator input file's bytes (status 0), as lumenprep -o FILE writes them
  std::string out;         // what lumenprep prints on standard output besides the input file:
                           // notices, warnings, "Input error: ..."
  std::string err;         // what it prints on standard error: the language's two-line reports
  // When the status is not 0, the report lumenprep's run ends with: the
  // language's two-line report, the "Input error: ..." line, or the
  // scanner's message.
  std::string report;
  bool ok() const { return status == kStatusOk; }
  const std::string &error() const { return report; }
};

// What lumenprep makes of `text` as its only configuration file.
ConvertResult convert(std::string_view text);

struct PictureOptions {};  // lumenview has none yet

struct PictureResult {
  int status = kStatusOk;  // lumenview's exit status
  std::string svg;         // lumenview's picture (status 0)
  std::string messages;    // what lumenview prints on standard error: notices, warnings, reports
  bool ok() const { return status == kStatusOk; }
};

// lumenview's picture of `text`.
PictureResult picture(std::string_view text, const PictureOptions &options = {});

// The toolset's version, as every program's --version prints it.
const char *version();

// One keyword of the language, as lang/keywords.h describes it: for hovers,
// completion and units in editors, and the defaults in scripts.  Units are
// the language's: lengths in mm, times in s, coefficients in 1/mm, the
// frequency in MHz, the speed of light in mm/s.
struct Keyword {
  std::string name;                    // the spelling shown: "mua"
  std::vector<std::string> spellings;  // the forms people write, lower case (any case is read)
  std::string kind;       // "statement", "block", "tissue property", "probe property", "flag"
  std::string value;      // "integer", "number", "count", "vector", "name", "index range",
                          // "boolean", "flag setting", "none" (a block)
  std::string dimension;  // "length", "time", "frequency", "per length", "speed", "none"
  std::string unit;       // "mm", "s", "1/mm", "MHz", "mm/s"; empty for none
  std::string default_value;  // what the record holds when no statement sets it; empty for none
  std::string accepted;       // what validation and registration accept; empty when anything is
  std::vector<std::string> fields;  // the record's fields it writes (the effective record's names)
  std::string meaning;              // one sentence
};

// Every keyword, in the order of the scanner's rules.
const std::vector<Keyword> &keywords();
// The keyword that `word` spells (one of its spellings, in any case), or
// nullptr.
const Keyword *keyword(std::string_view word);

// A text's words as the converter's scanner reads it from its start state
// (CR LF read as LF), with their places, and what lies between them
// (blanks, separators, comments, stray characters): for the canonical
// layout and the editors, which see the words exactly as the converter
// does.  Offsets into the text as given (a CR before a LF included).
struct Span {
  std::size_t begin = 0, end = 0;
};
struct Token {
  int code = 0;  // the scanner's token (lang/lexmod.h); brackets as their characters
  Span span;     // a quoted string with its two quotes
  bool quoted = false;
};
struct Lexed {
  std::vector<Token> tokens;
  std::vector<Span> comments;  // from `;` to the end of its line, the line end not included
  std::vector<Span> strays;    // runs of bytes the scanner drops ("Unrecognized token")
  // A quote that the scanner left open (a quote before a word with no
  // closing quote on its line): from there on a token reads as quoted text
  // would.  npos when every quote closed on its line.
  std::size_t open_quote = std::string::npos;
  bool too_large = false;  // beyond what the scanner takes in one piece; nothing lexed
};
Lexed lex(std::string_view text);

// The parser's automaton walked over a text's tokens, without the
// statement effects: where each token stands in the grammar (a statement's
// first word, a block's item, or inside a statement), and which tokens the
// grammar takes next.  Everything comes from the tables that tools/parsegen
// derives from lang/grammar.h; the walk touches no state of the reading.
enum class Standing {
  statement,  // the first token of a statement
  item,       // a property of a block, or its `}`
  inside,     // any other token of a statement
};
class GrammarWalk {
 public:
  GrammarWalk();

  // Where `token` would stand if it came next; `inside` also for a token
  // the grammar does not take here.
  Standing standing(int token) const;
  // Takes the next token.  False when the grammar takes none such here:
  // then, as the parser recovers, the walk goes back to the statements'
  // level and takes the token there if it can (else it is passed over).
  bool feed(int token);
  // The tokens the grammar takes next, in the order of the grammar's
  // terminals (0: the end of the file).  With `within_block`, inside a
  // block only what goes on with it: the grammar also takes a statement
  // there, ending the block without its `}` (which registers nothing).
  std::vector<int> expected(bool within_block = false) const;

 private:
  // The state in which `terminal` would be shifted, after the reductions
  // it sets off; -1 when it is an error here, or when `within_block` and
  // it would end an open block.
  int shifting_state(int terminal, std::vector<int> *after, bool within_block = false) const;
  std::vector<int> stack_;
};

// For front ends that write configurations from values.
inline constexpr const char *kDefaultsName = "<defaults>";
// The record's defaults as lumencheck --effective's document (its "file"
// kDefaultsName): the effective record of a file that sets nothing, every
// value the default or completed from the defaults.  Needs lumen_core.
std::string defaults();
// The unit vector that a block makes of the direction `dir`, as the
// effective record holds it (zero stays zero, as a detector's may); false
// for a direction no block takes (a component not finite).
bool unit_direction(const double (&dir)[3], double (&unit)[3]);

}  // namespace lumen
