// SPDX-License-Identifier: GPL-3.0-or-later
// Shared working tables and run state of a calculation.
//
// The calculation chain passes nothing as arguments: lift preparation, the
// calculators and the coordinate output meet in these fixed-size tables and
// scalars, which exist once for the process and are 0 at start. No table ever
// grows; every index used must lie inside its table.
#pragma once

#include <vector>

#include "base/units.h"

namespace veltrano {

inline constexpr int kFineTableSize = 40000; // equal-step tables

// Lift tables: index = sample number (0.1 degree each).
extern double lift_input[kTableSize];
extern double slope_input[kTableSize];
extern double lift_table[kTableSize];
extern double slope_table[kTableSize];
// Scratch space of the clockwise reversal; nobody else reads it.
extern double reverse_scratch[kTableSize];

// The numbers of the lift memo as last read. "Auto upd." recalculates on
// every turn of "Rotate Cam" with the same memo: its numbers are read once per
// content (the memo's revision) and system separator.
struct LiftLinesRead {
  std::vector<double> values;
  unsigned long revision = 0;
  char separator = 0;
  bool valid = false;
};
extern LiftLinesRead lift_lines_read;

// Raw contact points of a generate pass, slot = sweep step; the equal-step
// generator reuses them for its output.
extern double raw_angle[kTableSize];
extern double raw_x[kTableSize];
extern double raw_y[kTableSize];

// Equal-step tables: rebuilt by each equal-step pass, untouched by a plain
// calculation.
extern double fine_angle[kFineTableSize];
extern double fine_x[kFineTableSize];
extern double fine_y[kFineTableSize];
extern double corrected_x[kFineTableSize];
extern double corrected_y[kFineTableSize];
// How many corrected points the last equal-step pass left in corrected_x/y,
// and how far they may hold points of an earlier pass (what the next pass
// has to clear).
extern int corrected_count;
extern int corrected_extent;

// The raw recorder's polar angle of the first point of the current generate
// pass; every raw angle is measured from it.
extern double first_angle;
extern int first_angle_set;

extern int sample_count;
extern int peak_index;
extern int sweep_index;
extern int zoom;
extern double x_offset;
extern double y_offset;
extern double rotation_deg;
extern double rotation_rad;
extern double follower_offset;
extern int spacing_mode;

// Run flags: 1 only while a generate pass runs.
extern int generate_mode;
extern int add_degree_numbers;
extern int add_z;
extern int radius_values;

// Back to the state at process start (for tests).
void reset_tables();

}  // namespace veltrano
