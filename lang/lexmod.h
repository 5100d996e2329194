/*
 * lexmod: the scanner of the lumenprep configuration language, as a
 * linkable object with a C interface (docs/lexmod.md has the full guide).
 *
 * The object provides the scanner (yylex), its input buffers and parsefile.
 * The program that links it provides three things:
 *   int yyparse(void);            called by parsefile, its result returned;
 *   TokenValue yylval;            written by yylex for STRING, FLOAT, INTEGER;
 *   void yyerror(const char *m);  called by yylex with "Unrecognized token"
 *                                 for a stray character; scanning goes on.
 *
 * Ownership and lifetime:
 *   - Every buffer made with yy_create_buffer, yy_scan_buffer, yy_scan_bytes
 *     or yy_scan_string belongs to the caller, who frees it with
 *     yy_delete_buffer.  The buffer the scanner makes for itself (first
 *     yylex, or yyrestart with no current buffer) is the scanner's.
 *   - yy_scan_buffer scans the caller's memory in place and writes into it;
 *     that memory must stay alive and writable while the buffer is in use,
 *     and is never freed by the scanner.
 *   - yytext, and the sval of a STRING, point into the scanner's buffer and
 *     hold the token only until the next call of yylex or of any buffer
 *     operation: copy what you keep.
 *   - No call is reentrant; all state is process-wide, on one thread.
 *
 * A minimal program that prints the tokens of a file:
 *
 *   #include "lexmod.h"
 *   TokenValue yylval;
 *   int yyparse(void) { return 0; }
 *   void yyerror(const char *m) {
 *     fprintf(stderr, "%s (line %d)\n", m, linenumber);
 *   }
 *   int main(int argc, char **argv) {
 *     FILE *f = argc > 1 ? fopen(argv[1], "r") : NULL;
 *     if (f == NULL) return 1;
 *     yyrestart(f);
 *     for (int t; (t = yylex()) != 0;)
 *       printf("%d %s\n", t, yytext);
 *     return 0;
 *   }
 *
 * built with: cc tokens.c lexmod.o
 */
#ifndef LUMENPREP_LEXMOD_H
#define LUMENPREP_LEXMOD_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Token numbers returned by yylex.  0 is the end of input; the brackets
 * [ ] { } are returned as their character codes. */
enum {
  NPHOTONS = 257,
  SEED = 258,
  SEGFILE = 259,
  FREQ = 260,
  C0 = 261,
  START_TIME = 262,
  NGATES = 263,
  GATE_WIDTH = 264,
  TISSUE = 265,
  MUS = 266,
  MUA = 267,
  G = 268,
  INDEX = 269,
  SOURCE = 270,
  DETECTOR = 271,
  POS = 272,
  DIR = 273,
  RADIUS = 274,
  NA = 275,
  DX = 276,
  DY = 277,
  DZ = 278,
  IMG_X = 279,
  IMG_Y = 280,
  IMG_Z = 281,
  NXVOX = 282,
  NYVOX = 283,
  NZVOX = 284,
  SET_FLAG = 285,
  GEN_TWOPT = 286,
  SOURCE_MOVE = 287,
  DETECTOR_MOVE = 288,
  EXITING_MOVE = 289,
  EXACT_EXIT_TIME = 290,
  MATLAB_ORDER = 291,
  MIRROR = 292,
  STRING = 293,
  FLOAT = 294,
  INTEGER = 295
};

/* The semantic value of a token, and of each entry of the parser's value
 * stack.  The scanner writes ival (INTEGER), dval (FLOAT) and sval (STRING);
 * range and vec belong to the parser. */
typedef union TokenValue {
  int32_t ival;
  double dval;
  char *sval;
  int32_t *range;
  double *vec;
} TokenValue;

/* Buffer status values. */
enum { SB_NEW = 0, SB_NORMAL = 1, SB_EOF_PENDING = 2 };

/* One input source of the scanner. */
typedef struct ScanBuffer {
  FILE *stream;      /* the stream this buffer is filled from, may be null */
  char *chars;       /* capacity + 2 bytes */
  char *cursor;      /* scan position, saved while the buffer is not current */
  unsigned capacity; /* size of chars without the two end-of-buffer bytes */
  int n_chars;       /* characters held, end-of-buffer bytes not counted */
  int owns_chars;    /* 1: the scanner allocated chars, may grow and free it */
  int interactive;   /* always 0: input is read in blocks */
  int at_line_start; /* 1 after a flush or when made over memory */
  int refill;        /* 1: more input may be read from stream */
  int status;        /* SB_NEW, SB_NORMAL or SB_EOF_PENDING */
} ScanBuffer;

/* Provided by lexmod.
 *
 * yylex returns the next token number, 0 at the end of input (then yytext
 * is "" and yyleng 0; a further call reads the stream again).  yytext is the
 * token, NUL-terminated in the buffer until the next call of yylex or of any
 * operation below; a STRING's sval points at the same text.
 *
 * Every failure ends the process with status 2 and a one-line message on
 * standard error: a read error ("input in flex scanner failed"), a token
 * that outgrows its buffer ("fatal error - scanner input buffer overflow"),
 * no memory ("out of dynamic memory in ...()"), a size below 1 or above
 * INT_MAX - 1 for yy_create_buffer ("bad buffer size in yy_create_buffer()")
 * and a negative length for yy_scan_bytes ("bad buffer in yy_scan_bytes()"). */
int yylex(void);
/* Drops the unread input and goes on with stream, in the current buffer (a
 * new one of 16384 bytes when there is none); the start state and
 * linenumber carry over. */
void yyrestart(FILE *stream);
/* Makes buffer current; the one it replaces keeps its place. */
void yy_switch_to_buffer(ScanBuffer *buffer);
void yy_load_buffer_state(void);
/* A buffer of size bytes (1 to INT_MAX - 1) on stream, owned by the caller;
 * it is not made current. */
ScanBuffer *yy_create_buffer(FILE *stream, int size);
/* Null is ignored; deleting the current buffer leaves none, and the next
 * yylex then reads yyin through a new buffer. */
void yy_delete_buffer(ScanBuffer *buffer);
void yy_init_buffer(ScanBuffer *buffer, FILE *stream);
void yy_flush_buffer(ScanBuffer *buffer);
/* Scans size - 2 bytes of writable memory in place, whose last two bytes
 * must be NUL; null (nothing allocated) for other memory, size below 2, or
 * size - 2 above INT_MAX.  The buffer is made current. */
ScanBuffer *yy_scan_buffer(char *base, unsigned size);
/* Scan a copy of the text, or of length bytes (NULs included); the buffer is
 * made current and owned by the caller. */
ScanBuffer *yy_scan_string(const char *text);
ScanBuffer *yy_scan_bytes(const char *bytes, int length);
/* yyrestart(stream), then yyparse's result. */
int parsefile(FILE *stream);

extern FILE *yyin;
extern FILE *yyout;
extern char *yytext;
extern int yyleng;
extern int linenumber; /* newlines consumed since the start; stops at INT_MAX */

/* Expected from the program that links lexmod. */
int yyparse(void);
extern TokenValue yylval;
void yyerror(const char *message);

#ifdef __cplusplus
}
#endif

#endif
