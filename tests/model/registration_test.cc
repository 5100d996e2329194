/*
 * Checks how detectors, sources and tissue types are appended to the current record. Probes go
 * through add, which returns nullptr on success or a message on refusal, and the tests then look
 * at the record through Tables, a view that serves both kinds. A probe is entered only if it
 * passes its checks, which run in a fixed order, and only the count tells which slots are in use.
 * Tissue types are not refused: they are counted even when the tables are full.
 */
#include "model/registration.h"
#include "tests/support/record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// A position counts as not defined only when all three coordinates are -998; one or two of them at
// that value are accepted as real coordinates.
constexpr Vec3 kUnset{-998.0, -998.0, -998.0};
constexpr Vec3 kZero{0.0, 0.0, 0.0};
constexpr Vec3 kAt{1.0, 2.0, 3.0};
constexpr Vec3 kUp{0.0, 0.0, 1.0};
// The highest source NA accepted, the limit itself included. Detectors have a different limit, 1.
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();  // its square overflows
// The expected component of a direction with two equal parts. Results are compared exactly, so the
// normalisation has to round to this same double.
const double kHalfRoot2 = 1.0 / std::sqrt(2.0);

using Registration = FreshRecord;

enum class Kind { Detector, Source };

// The tables of one kind of probe, so that one test serves both.
struct Tables {
  // A reference, so the count read after a registration is the record's current one and not a copy
  // from when the view was made.
  int32_t &count;
  Vec3 *pos;
  Vec3 *dir;
  double *radius;
  double *na;
};

// The view points into c and stays valid when the record is reset, but not beyond the life of c.
Tables tables(SimConfig &c, Kind kind) {
  if (kind == Kind::Detector) return {c.ndet, c.det_pos, c.det_dir, c.det_radius, c.det_na};
  return {c.nsrc, c.src_pos, c.src_dir, c.src_radius, c.src_na};
}

const char *add(Kind kind, const Vec3 &pos, const Vec3 &dir, double radius, double na) {
  return kind == Kind::Detector ? add_detector(pos, dir, radius, na) : add_source(pos, dir, radius, na);
}

// One row is one call on an empty record. On refusal stored_dir is not looked at, so those rows
// just hold kZero.
struct ProbeCase {
  const char *name;
  Kind kind;
  Vec3 pos, dir;
  double radius, na;
  const char *message;  // nullptr: registered, with stored_dir
  Vec3 stored_dir;
};

// Length 5 turns {3, 0, 4} into {0.6, 0, 0.8}. The extreme directions rule out a plain sum of
// squares: 1e200 squared overflows, 1e-200 squared becomes 0, and 1e-160 squared is subnormal and
// has lost digits, yet each must give an exact unit vector. A zero direction is accepted for a
// detector and refused for a source. The nextafter values are the first doubles above a limit.
// Rows with several faults fix which check comes first.
const ProbeCase kProbeCases[] = {
    // Detectors: a block's defaults are radius -1 and NA 1.
    {"det_position_and_radius_only", Kind::Detector, kAt, kZero, 1.0, 1.0, nullptr, kZero},
    {"det_direction_normalised", Kind::Detector, kAt, {3, 0, 4}, 1.0, 0.5, nullptr, {0.6, 0, 0.8}},
    {"det_negative_axis", Kind::Detector, kAt, {0, 0, -2}, 1.0, 1.0, nullptr, {0, 0, -1}},
    {"det_one_coordinate_given", Kind::Detector, {-998, -998, 0}, kZero, 1.0, 1.0, nullptr, kZero},
    {"det_only_x_at_the_unset_value", Kind::Detector, {-998, 0, 0}, kZero, 1.0, 1.0, nullptr, kZero},
    {"det_na_zero", Kind::Detector, kAt, kUp, 1.0, 0.0, nullptr, kUp},
    {"det_huge_direction", Kind::Detector, kAt, {1e200, 0, 0}, 1.0, 1.0, nullptr, {1, 0, 0}},
    {"det_tiny_direction", Kind::Detector, kAt, {0, -1e-200, 0}, 1.0, 1.0, nullptr, {0, -1, 0}},
    {"det_infinite_direction", Kind::Detector, kAt, {0, kInf, 0}, 1.0, 1.0, "Detector direction not finite", kZero},
    {"det_largest_components", Kind::Detector, kAt, {kMax, kMax, 0}, 1.0, 1.0, nullptr, {kHalfRoot2, kHalfRoot2, 0}},
    {"det_position_unset", Kind::Detector, kUnset, kUp, 1.0, 1.0, "Detector position not defined\n", kZero},
    {"det_radius_zero", Kind::Detector, kAt, kUp, 0.0, 1.0, "Detector radius non-positive or not defined", kZero},
    {"det_radius_not_given", Kind::Detector, kAt, kUp, -1.0, 1.0, "Detector radius non-positive or not defined", kZero},
    {"det_na_negative", Kind::Detector, kAt, kUp, 1.0, -0.1, "Detector NA must be non-negative", kZero},
    {"det_na_above_one", Kind::Detector, kAt, kUp, 1.0, std::nextafter(1.0, 2.0), "Detector NA too large", kZero},
    {"det_position_checked_first", Kind::Detector, kUnset, kZero, 0.0, -1.0, "Detector position not defined\n", kZero},
    {"det_radius_before_na", Kind::Detector, kAt, kZero, 0.0, -1.0, "Detector radius non-positive or not defined", kZero},
    // Sources: a block's defaults are radius 0 and NA 0.
    {"src_defaults", Kind::Source, kAt, {0, 0, 2}, 0.0, 0.0, nullptr, kUp},
    {"src_direction_normalised", Kind::Source, kAt, {3, 0, 4}, 0.5, 0.1, nullptr, {0.6, 0, 0.8}},
    {"src_subnormal_square", Kind::Source, kAt, {0, 0, 1e-160}, 0.0, 0.0, nullptr, kUp},
    {"src_na_half_pi", Kind::Source, kAt, kUp, 0.0, kHalfPi, nullptr, kUp},
    {"src_infinite_direction", Kind::Source, kAt, {0, 0, -kInf}, 0.0, 0.0, "Source direction not finite", kZero},
    {"src_largest_components", Kind::Source, kAt, {-kMax, 0, -kMax}, 0.0, 0.0, nullptr, {-kHalfRoot2, 0, -kHalfRoot2}},
    {"src_position_before_finite_direction", Kind::Source, kUnset, {kInf, 0, 0}, 0.0, 0.0, "Source position not defined\n", kZero},
    {"src_position_unset", Kind::Source, kUnset, kUp, 0.0, 0.0, "Source position not defined\n", kZero},
    {"src_direction_zero", Kind::Source, kAt, kZero, 0.0, 0.0, "Source direction zeros or not defined\n", kZero},
    {"src_radius_negative", Kind::Source, kAt, kUp, -0.5, 0.0, "Source radius negative or not defined", kZero},
    {"src_na_negative", Kind::Source, kAt, kUp, 0.0, -0.1, "Source NA must be non-negative", kZero},
    {"src_na_above_half_pi", Kind::Source, kAt, kUp, 0.0, std::nextafter(kHalfPi, 2.0), "Source NA too large", kZero},
    {"src_position_before_direction", Kind::Source, kUnset, kZero, -1.0, -1.0, "Source position not defined\n", kZero},
    {"src_direction_before_radius", Kind::Source, kAt, kZero, -1.0, -1.0, "Source direction zeros or not defined\n", kZero},
    {"src_radius_before_na", Kind::Source, kAt, kUp, -1.0, -1.0, "Source radius negative or not defined", kZero},
};

void expect_vec(const Vec3 &actual, const Vec3 &expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

TEST_F(Registration, ChecksInOrderAndStoresNormalisedDirection) {
  for (const ProbeCase &pc : kProbeCases) {
    SCOPED_TRACE(pc.name);
    SetUp();
    Tables t = tables(config, pc.kind);
    const char *message = add(pc.kind, pc.pos, pc.dir, pc.radius, pc.na);
    if (pc.message != nullptr) {
      // Has to stop the test on nullptr, because the next line builds a string from the pointer.
      ASSERT_NE(message, nullptr);
      EXPECT_EQ(std::string(message), pc.message);
      // Only the count is checked, since a refused probe may already have stored some of its parts
      // in the slot; as long as the count stays, the slot is free and the next probe overwrites
      // it.
      EXPECT_EQ(t.count, 0);
      continue;
    }
    ASSERT_EQ(message, nullptr) << message;
    EXPECT_EQ(t.count, 1);
    expect_vec(t.pos[0], pc.pos);
    expect_vec(t.dir[0], pc.stored_dir);
    EXPECT_EQ(t.radius[0], pc.radius);
    EXPECT_EQ(t.na[0], pc.na);
    EXPECT_EQ(t.radius[1], -1.0);  // the next slot keeps its sentinel
  }
}

TEST_F(Registration, EntriesFollowEachOtherWithoutGaps) {
  for (Kind kind : {Kind::Detector, Kind::Source}) {
    SetUp();
    Tables t = tables(config, kind);
    ASSERT_EQ(add(kind, {1, 1, 1}, kUp, 1.0, 0.0), nullptr);
    ASSERT_EQ(add(kind, {1, 1, 1}, kUp, 1.0, 0.0), nullptr);  // identical blocks: two entries
    ASSERT_EQ(add(kind, {2, 2, 2}, kUp, 2.0, 0.0), nullptr);
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(t.pos[1].x, 1.0);
    EXPECT_EQ(t.pos[2].x, 2.0);
    EXPECT_EQ(t.radius[2], 2.0);
    // The slot after the last entry still has the -1 of a fresh record, so three calls wrote three
    // slots.
    EXPECT_EQ(t.pos[3].x, -1.0);
  }
}

TEST_F(Registration, RefusesTheEntryBeyondTheTables) {
  const struct {
    Kind kind;
    const char *message;
  } cases[] = {{Kind::Detector, "Too many detectors (at most 255)"},
               {Kind::Source, "Too many sources (at most 255)"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    Tables t = tables(config, c.kind);
    // Each x equals its slot number, so the last entry can be recognised: with 255 slots, slot 254
    // holds 254.
    for (int i = 0; i < MAXDET; ++i) ASSERT_EQ(add(c.kind, {double(i), 0, 0}, kUp, 1.0, 0.0), nullptr);
    EXPECT_EQ(t.count, MAXDET);
    EXPECT_EQ(t.pos[MAXDET - 1].x, MAXDET - 1.0);
    // The capacity is checked before the position.
    const char *message = add(c.kind, kUnset, kUp, 1.0, 0.0);
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, c.message);
    EXPECT_EQ(t.count, MAXDET);
  }
  // Nothing was written past the source tables.
  EXPECT_EQ(config.gen_twopt, 0);
}

// Slot 0 belongs to no type and keeps its sentinel -999 in all four tables, so a type's number is
// also its index.
TEST_F(Registration, TissueTypesAreNumberedFromOne) {
  add_tissue(1, 0.1, 0.9, 1.4);
  add_tissue(2, 0.2, 0.8, 1.3);
  add_tissue(3, 0.3, 0.7, 1.2);
  EXPECT_EQ(config.ntissue, 3);
  EXPECT_EQ(config.mus[0], -999.0);
  EXPECT_EQ(config.mua[0], -999.0);
  EXPECT_EQ(config.g[0], -999.0);
  EXPECT_EQ(config.n[0], -999.0);
  EXPECT_EQ(config.mus[1], 1.0);
  EXPECT_EQ(config.mus[2], 2.0);
  EXPECT_EQ(config.mus[3], 3.0);
  EXPECT_EQ(config.mua[2], 0.2);
  EXPECT_EQ(config.g[3], 0.7);
  EXPECT_EQ(config.n[3], 1.2);
  EXPECT_EQ(config.mus[4], -999.0);
}

TEST_F(Registration, TissueTypesBeyondTheTablesAreCountedOnly) {
  // Runs four types past the last slot, 126. Nothing is returned to the caller, so the count of
  // 130 is the only trace of the excess, and it is what lets check_config report too many types.
  for (int i = 1; i <= MAXTISSUE + 3; ++i) add_tissue(i, i, 0.5, 1.0);
  EXPECT_EQ(config.ntissue, MAXTISSUE + 3);
  EXPECT_EQ(config.mus[MAXTISSUE - 1], MAXTISSUE - 1.0);  // the 126th type is stored
  // The slot after each table is the next table's slot 0.
  EXPECT_EQ(config.mua[0], -999.0);
  EXPECT_EQ(config.g[0], -999.0);
  EXPECT_EQ(config.n[0], -999.0);
  EXPECT_EQ(config.ndet, 0);
  // The count saturates instead of overflowing.
  config.ntissue = std::numeric_limits<int32_t>::max();
  // One more step from the largest int32_t would be signed overflow, and a count that wrapped to a
  // negative value would no longer look too large.
  add_tissue(1.0, 1.0, 0.5, 1.0);
  EXPECT_EQ(config.ntissue, std::numeric_limits<int32_t>::max());
}

}  // namespace
