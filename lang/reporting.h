// The one place where a problem met while a configuration is read is
// reported, and how the reading goes on after it.
//
// The policy is a plain table of functions, so that the scanner object and
// the converter need no C++ runtime for it.  The converter's policy (the
// default) prints the two-line report and stops or ends the run where the
// language always has; a program that wants every problem of a file in one
// run installs its own, which collects the problem and lets the reading go
// on: the driver then recovers from syntax errors and the statement effects
// read on past a refused value.
#pragma once

#include "lang/exit_status.h"
#include "lang/lexmod.h"

// Bytes of the configuration stream, as offsets from its start: the first
// and one past the last.  -1 where unknown.
struct TextSpan {
  long long begin, end;
};

enum class ReadProblem {
  stray_character,    // a character no rule takes; the scanner drops it and goes on
  syntax_error,       // the lookahead token has no action in the parser's state
  rejected,           // a value a statement or registration refuses
  incomplete_tissue,  // a tissue block closed without all four properties
};

// What the driver does about a syntax error, besides its usual recovery,
// when the policy that reported it reads on and proposes a repair.
enum class Repair {
  none,        // the usual recovery
  replace,     // read `token` in place of the lookahead (a misspelt keyword)
  insert,      // read `token` before the lookahead (a `[` written as `(`)
  skip_line,   // drop the rest of the line (another language's comment)
  skip_block,  // drop the lookahead, and a `{ ... }` right after it (a block of no known kind), or the
               // `[ ... ]` or `{ ... }` it opens (a vector or block where a number is wanted)
};
struct RepairAction {
  Repair how;
  int token;  // for replace and insert: a token code the parser takes there
};

struct ReadPolicy {
  // Reports `message` (the language's own text).  Result: true when the
  // reading goes on past the problem; false when it stops as the language
  // says (the converter: a syntax error takes the error production, an
  // incomplete tissue type ends the parse).  The converter's policy does
  // not return from a rejected value: the run ends with status 1.
  bool (*report)(ReadProblem problem, const char *message);
  // A notice of a statement's effect ("\t!Config set mirror BC flag\n");
  // the converter prints it on standard output.
  void (*notice)(const char *text);
  // Where the scanner's current token (yytext) lies in the stream; null
  // when the program needs no positions, and then the driver keeps none.
  TextSpan (*token_span)();
  // Called after the effect of each reduction of a statement, a block or a
  // block's property (lang/told_reductions.h) with the production's number
  // and the span from its first token to its last (-1, -1 when empty);
  // may be null.  Needs token_span.
  void (*reduced)(int production, TextSpan span);
  // Whether report() reads on after syntax errors.  With token_span set,
  // the driver then finds an error before the default reductions that a
  // token with no action of its own would set off (they would close the
  // block the recovery goes on in).
  bool recovers;
  // Under a policy that recovers, called after report() read on past a
  // syntax error: how to repair it.  A replace or insert whose token the
  // parser does not take there is the usual recovery.  May be null.
  RepairAction (*repair)() = nullptr;
  // The driver to parse by, in place of the one yyparse would choose by
  // the fields above; may be null. A program that links the scanner's own
  // objects and gives its spans as token_span may make one for itself
  // (lang/direct_parser_positions.h).
  int (*parse)(const ReadPolicy &policy) = nullptr;
};

// The converter's policy.
extern const ReadPolicy kConverterPolicy;
// The policy in force; kConverterPolicy unless a program installs another.
extern const ReadPolicy *read_policy;

// The converter's two-line report: the message, then "Error on line N near
// text "...""; what yyerror prints under the converter's policy.
void print_read_problem(const char *message);

// While the effect of a reduction the policy is told of runs under a policy
// with positions (every effect that reports is one of them): the production
// being reduced and its span.
struct Reducing {
  int production;
  TextSpan span;
};
Reducing current_reduction();

// While a parse under a policy with positions runs: the spans of its
// stack, all of its room (the entries above the top hold spans that were
// on it, or -1).  Result: how many there are at `*spans`; 0 outside a
// parse.  A reader that notes where the tokens stand before their text is
// gone finds every token a later reduction can begin or end with here.
int parse_span_stack(const TextSpan **spans);

// After a syntax error was reported: the token code of the lookahead at
// fault (0: end of input; -1: a code no state acts on, which only a scanner
// other than lexmod can return).
int error_token();

// After a syntax error was reported under a policy with positions: the
// statement or property being read where it was met, as the parser's stack
// holds it, and the block around it.
struct SyntaxErrorContext {
  int keyword;         // the token code of the statement's first token; 0 between statements or properties
  int tokens;          // how many of its tokens and values were read, its keyword counted
  TextSpan statement;  // from its first token to the last read; {-1, -1} with none
  int block;           // the grammar's symbol of the block being read (tissue_block, ...), 0 at the top level
  TextSpan block_span; // from the block's keyword to the last of it read
};
SyntaxErrorContext syntax_error_context();

// After a syntax error was reported: the token codes (0: end of input)
// the parser could have taken at that point, in the order of the grammar's
// terminals.  Result: how many were written (at most `room`).
int expected_tokens(int *codes, int room);
