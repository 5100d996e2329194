// Checks of a written picture: well-formed XML, sound numbers, a clean
// rendering, and drawn positions that agree with the record.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/sim_config.h"

namespace picture_test {

// A fresh directory for one test.
std::filesystem::path scratch_dir(const std::string &name);
void write_file(const std::filesystem::path &path, const std::string &bytes);
std::string read_file(const std::filesystem::path &path);

// What the data attributes of the picture say, as parsed by a strict XML
// parser (svg_facts.py): one vector of fields per line.
struct Facts {
  bool well_formed = false;
  std::string parser_errors;
  std::vector<std::vector<std::string>> lines;

  std::vector<std::vector<std::string>> of(const std::string &kind) const;
  std::vector<std::string> captions() const;
};
Facts read_facts(const std::filesystem::path &svg);

// Adds a gtest failure for every disagreement between picture and record.
void expect_agrees_with_record(const Facts &facts, const SimConfig &c);
// No two labels or tick labels of one view overlap.
void expect_labels_apart(const Facts &facts);
// No label lies across the volume's outline or on a leader line of another
// spot, and no two leader lines of different spots meet.
void expect_labels_clear_of_lines(const Facts &facts);
// A probe moved to a view's edge is drawn at least as large as a source's
// marker, filled white with a solid ring, and points out of the view.
void expect_clear_edge_markers(const Facts &facts);
// rsvg-convert turns the picture into a PNG without a complaint.
void expect_renders(const std::filesystem::path &svg);

}  // namespace picture_test
