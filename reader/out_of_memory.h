// Memory exhausted anywhere in a program ends it the way the scanner's own
// allocation failures do: "out of dynamic memory in <where>" on standard
// error and status EXIT_INTERNAL. Open streams are flushed on the way out,
// so output written before stays; no exception unwinds, nothing aborts.
#pragma once

// Installs the handler that operator new calls when it finds no memory.
// Call first thing in main. `where` names the allocations made outside any
// AllocatingIn scope, such as "main()".
void handle_out_of_memory(const char *where);

// Names, while it lives, the work whose allocations a failure is reported
// for, such as "geometry_picture()". Scopes nest; the innermost one counts.
class AllocatingIn {
 public:
  explicit AllocatingIn(const char *where);
  ~AllocatingIn();
  AllocatingIn(const AllocatingIn &) = delete;
  AllocatingIn &operator=(const AllocatingIn &) = delete;

 private:
  const char *outer_;
};
