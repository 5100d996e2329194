// One reading at a time, each from the state a process starts in.
#pragma once

#include <mutex>

namespace lumen {

// While it lives: the core's lock is held, and the scanner (start state,
// line count), the block accumulators, the reporting policies and the
// report streams are as they are when a process starts.  On the way out
// the policies and streams are given back to the converter's.
class CleanReading {
 public:
  CleanReading();
  ~CleanReading();
  CleanReading(const CleanReading &) = delete;
  CleanReading &operator=(const CleanReading &) = delete;

 private:
  std::unique_lock<std::mutex> lock_;
};

}  // namespace lumen
