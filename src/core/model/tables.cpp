// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/tables.h"

#include <algorithm>

namespace veltrano {

// As namespace-scope arrays these start zeroed, the process-start state that reset_tables
// restores.
double lift_input[kTableSize];
double slope_input[kTableSize];
double lift_table[kTableSize];
double slope_table[kTableSize];
double reverse_scratch[kTableSize];
LiftLinesRead lift_lines_read;
double raw_angle[kTableSize];
double raw_x[kTableSize];
double raw_y[kTableSize];
double fine_angle[kFineTableSize];
double fine_x[kFineTableSize];
double fine_y[kFineTableSize];
double corrected_x[kFineTableSize];
double corrected_y[kFineTableSize];
// Both 0: no earlier equal-step pass has left points that the next pass must clear.
int corrected_count = 0;
int corrected_extent = 0;
double first_angle = 0;
int first_angle_set = 0;

int sample_count = 0;
int peak_index = 0;
int sweep_index = 0;
int zoom = 0;
double x_offset = 0;
double y_offset = 0;
double rotation_deg = 0;
double rotation_rad = 0;
double follower_offset = 0;
int spacing_mode = 0;
int generate_mode = 0;
int add_degree_numbers = 0;
int add_z = 0;
int radius_values = 0;

void reset_tables() {
  // The lift and raw tables all have kTableSize entries and the fine ones kFineTableSize, so each
  // group is filled with its own size and no write leaves its array.
  for (double* t : {lift_input, slope_input, lift_table, slope_table, reverse_scratch, raw_angle,
                    raw_x, raw_y})
    std::fill_n(t, kTableSize, 0.0);
  for (double* t : {fine_angle, fine_x, fine_y, corrected_x, corrected_y})
    std::fill_n(t, kFineTableSize, 0.0);
  corrected_count = corrected_extent = 0;
  // A fresh LiftLinesRead empties the cached numbers, sets valid false and puts revision and
  // separator back to 0.
  lift_lines_read = LiftLinesRead{};
  first_angle = 0;
  first_angle_set = 0;
  sample_count = peak_index = sweep_index = zoom = spacing_mode = 0;
  x_offset = y_offset = rotation_deg = rotation_rad = follower_offset = 0;
  // The run flags are back at 0, as they are outside a generate pass.
  generate_mode = add_degree_numbers = add_z = radius_values = 0;
}

}  // namespace veltrano
