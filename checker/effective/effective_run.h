// One run of lumencheck --effective: follows the reading of each file and
// keeps the effective record of every file that converts.
#pragma once

#include <string>
#include <vector>

#include "checker/effective/record_origins.h"
#include "checker/reading/reading.h"
#include "model/sim_config.h"

class EffectiveRun {
 public:
  // `record` is the record every file is read into.
  explicit EffectiveRun(const SimConfig &record);
  EffectiveRun(const EffectiveRun &) = delete;  // the observer points at this one
  EffectiveRun &operator=(const EffectiveRun &) = delete;

  // The observer to read the next file with; forgets the file before.
  const ReductionObserver &next_file();
  // After the file was read: its document, if it converts.
  void file_read(const CheckedFile &file);

  // One document when one file was named, an array of them for several;
  // empty when one file was named and it does not convert.
  std::string output(bool several_files) const;

 private:
  const SimConfig &record_;
  RecordOrigins origins_;
  ReductionObserver observer_;
  // The text of each document as it stands alone.
  std::vector<std::string> documents_;
};
