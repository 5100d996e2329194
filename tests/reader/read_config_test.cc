#include "reader/read_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "reader/text_stream.h"
#include "model/sim_config.h"

namespace {

std::string scratch_file(const std::string &leaf, const std::string &text) {
  const std::string name = testing::TempDir() + "lumenprep_reader_" + std::to_string(getpid()) + "_" + leaf;
  std::ofstream(name, std::ios::binary) << text;
  return name;
}

const char kSmall[] =
    "nphotons 10 seg_file \"a.bin\" gate_width 1e-10 ngates 2 dx 1 nxvox 4 nyvox 4 nzvox 4\n"
    "tissue { mus 1 mua 0.1 g 0.5 n 1.4 }\n"
    "source { pos [1 1 0] dir [0 0 1] }\n";

// Every table full, the longest name, every flag, a sub-volume.
std::string full_file() {
  std::string text = "nphotons 99 seed -5 freq 200 c0 3e11 start_time 1e-9 gate_width 2e-10 ngates 7\n"
                     "seg_file \"" + std::string(SEG_FILE_SIZE - 1, 'n') + "\"\n"
                     "dx 2 dy 2 dz 2 nxvox 20 nyvox 20 nzvox 20 img_x 2 9 img_y 0 19 img_z 4 4\n";
  for (const char *flag : {"gen_twopt", "source_move", "exact_exit_time", "mirror", "matlab_order",
                           "detector_move", "exiting_move"})
    text += std::string("set_flag ") + flag + " 1\n";
  for (int i = 1; i < MAXTISSUE; ++i) text += "tissue { mus " + std::to_string(i) + " mua 0.5 g 0.8 n 1.3 }\n";
  for (int k = 0; k < MAXDET; ++k) {
    const std::string at = std::to_string(k % 20);
    text += "source { pos [" + at + " 1 0] dir [0 1 1] rad 0.5 na 0.2 }\n";
    text += "detector { pos [1 " + at + " 0] dir [1 0 0] rad 2 na 0.4 }\n";
  }
  return text;
}

// The record that read_config makes of `name` on a record just cleared.
void read_afresh(const std::string &name, SimConfig &record) {
  FILE *fp = open_text_file(name.c_str());
  ASSERT_NE(fp, nullptr) << name;
  std::memset(&record, 0, sizeof record);
  EXPECT_EQ(read_config(&record, fp), 0) << name;
  fclose(fp);
}

// Files of every kind: small, full, failing validation, failing the parse.
struct Files {
  const std::string small = scratch_file("small.cfg", kSmall);
  const std::string full = scratch_file("full.cfg", full_file());
  const std::string invalid = scratch_file("invalid.cfg", "nphotons 5 gate_width 1e-10 ngates 0 dx 1 nxvox 2 nyvox 2 nzvox 2\n");
  const std::string incomplete = scratch_file("incomplete.cfg", "nphotons 3 tissue { mus 1 }\nseed 4\n");
  const std::string missing = testing::TempDir() + "lumenprep_reader_absent.cfg";
  SimConfig small_record, full_record;
  Files() {
    read_afresh(small, small_record);
    read_afresh(full, full_record);
  }
  ~Files() {
    for (const std::string *name : {&small, &full, &invalid, &incomplete}) std::remove(name->c_str());
  }
  Files(const Files &) = delete;
  Files &operator=(const Files &) = delete;

  struct Step {
    const std::string &name;
    const SimConfig *expected;  // nullptr: the file does not convert
  };
  // Each kind after each other, the missing file last but one.
  std::vector<Step> sequence() const {
    return {
        {small, &small_record}, {full, &full_record}, {small, &small_record}, {full, &full_record},
        {invalid, nullptr},     {small, &small_record}, {full, &full_record}, {incomplete, nullptr},
        {small, &small_record}, {missing, nullptr},   {full, &full_record},
    };
  }
};

// The one record that read_config_file reuses must hold, after every file,
// what a record cleared for that file holds: nothing of the files before,
// whether they were full, failed to parse, failed validation or were missing.
TEST(ReadConfigFile, EachFileAsIfTheRecordWereNew) {
  const Files files;
  const std::vector<Files::Step> sequence = files.sequence();
  for (size_t i = 0; i < sequence.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "file " << i << ": " << sequence[i].name);
    const SimConfig *got = read_config_file(sequence[i].name.c_str());
    if (sequence[i].expected == nullptr) {
      EXPECT_EQ(got, nullptr);
      continue;
    }
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::memcmp(got, sequence[i].expected, sizeof *got), 0);
  }
}

// reread_config over the record of whatever file came before makes the
// very record read_config makes on a cleared one.
TEST(RereadConfig, EachFileAsIfTheRecordWereNew) {
  const Files files;
  static SimConfig record;  // large: kept off the stack
  bool first = true;
  for (const Files::Step &step : files.sequence()) {
    SCOPED_TRACE(step.name);
    FILE *fp = open_text_file(step.name.c_str());
    if (fp == nullptr) continue;  // the missing file
    const int result = first ? read_config(&record, fp) : reread_config(&record, fp);
    fclose(fp);
    first = false;
    EXPECT_EQ(result == 0, step.expected != nullptr);
    if (step.expected != nullptr) {
      EXPECT_EQ(std::memcmp(&record, step.expected, sizeof record), 0);
    }
  }
}

}  // namespace
