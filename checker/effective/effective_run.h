// One run of lumencheck --effective: follows the reading of each file and
// writes the effective record of each file that converts as soon as the file
// is read, so that a run of any number of files holds one record at a time.
#pragma once

#include <cstdio>
#include <string>

#include "checker/effective/record_origins.h"
#include "checker/reading/reading.h"
#include "model/sim_config.h"

class EffectiveRun : public Follower {
 public:
  // `record` is the record every file is read into. The output is one
  // document when `several` is false (none when the file does not
  // convert), else an array of them; it goes to `out` as it is made, or
  // with `out` null into output().
  EffectiveRun(const SimConfig &record, bool several, std::FILE *out = nullptr);
  EffectiveRun(const EffectiveRun &) = delete;
  EffectiveRun &operator=(const EffectiveRun &) = delete;

  // The follower to read the next file with; forgets the file before.
  Follower *next_file();
  // After the file was read: its document, if it converts.
  void file_read(const CheckedFile &file);
  // After the last file: the end of the output (the array's close).
  void finish();
  // The output so far, when it is not written to a stream.
  const std::string &output() const { return kept_; }
  // Why the first write to the stream failed (errno), or 0.
  int write_error() const { return write_error_; }

  void reduced(int production, TextSpan span) override;
  void parse_ended(const SimConfig &record) override;
  void offsets(bool registered, const std::function<void(long long)> &note) override;
  void kept_offsets(const std::function<void(long long)> &keep) const override;

 private:
  void put(const std::string &bytes);

  const SimConfig &record_;
  bool several_;
  std::FILE *out_;
  RecordOrigins origins_;
  std::size_t documents_ = 0;
  bool finished_ = false;
  int write_error_ = 0;
  std::string document_;  // the document being made, its storage kept
  std::string kept_;
  // The properties of the block still open, by keyword; and how many
  // registered blocks of each kind were given as registered.
  static constexpr int kKeywords = 64;
  long long open_properties_[kKeywords];
  std::size_t tissues_given_ = 0, sources_given_ = 0, detectors_given_ = 0;
};
