// The last check of a program before it exits: did everything written to
// standard output (notices, warnings, the usage, an input file) get there?
#pragma once

// Flushes standard output. When something written there was lost and not
// reported yet, reports "Can't write standard output: <reason>" on standard
// error. Result: `status`, or EXIT_FAILED in place of EXIT_OK when standard
// output failed. Call once, with the status the program is about to end
// with. A reader that has gone away ends the program before this through
// SIGPIPE's default action, quietly, as the shell expects.
int check_stdout(int status);

// Records why a write to standard output failed, as the program saw it at
// the write: once a write has failed the stream keeps no reason, and the
// last flush may find nothing left to write.  The first reason counts.
void stdout_write_failed(int error);
