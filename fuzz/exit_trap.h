// Turns the process-ending exit calls of the linked objects into returns,
// for binaries linked with -Wl,--wrap=exit: inside trap_exit an exit
// jumps back out of the call with its status; elsewhere it ends the process.
#pragma once

#include <csetjmp>

namespace exit_trap {

inline constexpr int kReturned = -1;

extern std::jmp_buf *armed;
extern int status;

// Runs f(); result kReturned when it returned, else the status it exited
// with. Whatever f leaves alive on its own stack when it exits is not
// destroyed, so f keeps such objects outside the call.
template <class F>
int run(F &&f) {
  std::jmp_buf here;
  if (setjmp(here) != 0) return status;
  armed = &here;
  f();
  armed = nullptr;
  return kReturned;
}

}  // namespace exit_trap
