// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/handlers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/calculate.h"
#include "app/contour_check.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "model/controls.h"
#include "model/follower_params.h"
#include "model/tables.h"
#include "output/cam_dxf.h"
#include "output/raw_recorder.h"
#include "profile/window_state.h"
#include "view/surface.h"

namespace veltrano {

// Small handlers that each act on the main window's controls or the shared tables and run flags.
// Most work alone, but genXYcoordClick needs a fixed order: it clears the lists, sets the run
// flags, and runs one calculation. It clears the flags again whether that calculation succeeds or
// throws. Only after success does it keep the cam contour and the checked contour.
void FormCreate() { output_decimal_separator = ','; }

void rotateChange() {
  if (form1.autoupdate) calculate_lobeClick();
}

void deg10stepClick() { form1.rotate.increment = form1.deg10step ? 10 : 1; }

void type_selectClick() {
  // Only the X offset changes; the view keeps the old drawing until the next calculation.
  form1.X_move.set_value(is_finger(selected_follower_kind()) ? 200 : 375);
}

void dividersignClick() { output_decimal_separator = form1.dividersign == 0 ? ',' : '.'; }

void cleardataClick() { form1.inputdata.clear(); }

void convert_inch_buttonClick() {
  // The whole table is zeroed so that every entry past the memo's lines stays 0.
  std::fill_n(lift_input, kTableSize, 0.0);
  read_lift_lines();  // a line that is not a number leaves the memo unchanged
  for (int i = 0; i < sample_count; ++i) lift_input[i] = check_overflow(lift_input[i] * 25.4);
  // The memo is replaced only after every line has been converted and formatted, so any throw
  // before this point leaves it as it was.
  std::vector<std::string> lines(static_cast<std::size_t>(sample_count));
  for (int i = 0; i < sample_count; ++i)
    lines[static_cast<std::size_t>(i)] = format_general(lift_input[i]);
  form1.inputdata.assign(std::move(lines));
}

void XYclearClick() {
  form1.XYcoordinates.clear();
  form1.XYequalcoordinates.clear();
  form1.calclines.clear();
  forget_cam_contour();
  forget_checked_contour();
}

namespace {
void clear_run_flags() { generate_mode = add_degree_numbers = add_z = radius_values = 0; }
}  // namespace

void genXYcoordClick() {
  // Clearing first forgets both contours, so a pass that fails leaves nothing behind to check.
  XYclearClick();
  generate_mode = 1;
  add_degree_numbers = form1.adddegreenumbers ? 1 : 0;
  add_z = form1.addZcoord ? 1 : 0;
  radius_values = form1.radiuscalc ? 1 : 0;
  reset_first_angle();
  try {
    calculate_lobeClick();
  } catch (...) {
    // The flags are cleared on the error path too; otherwise a later "Rotate Cam" calculation
    // would still run as a generate pass with rotation 0.
    clear_run_flags();
    throw;
  }
  clear_run_flags();
  // These are reached only when the calculation went through.
  keep_cam_contour();
  keep_checked_contour();
}

void load_lift_file(const std::string& path) {
  form1.inputdata.set_text(latin1_to_utf8(read_lift_file(path)));
}

void reset_all() {
  reset_numbers();
  reset_tables();
  reset_follower_params();
  reset_controls();
  reset_surface();
  reset_cam_contour();
  reset_contour_check();
}

}  // namespace veltrano
