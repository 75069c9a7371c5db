// SPDX-License-Identifier: GPL-3.0-or-later
// Lift tables as measuring rigs and catalogues write them: one column of
// lifts at a fixed angle step, or angle and lift in columns of their own;
// blanks, tabs, commas or semicolons between the fields; a decimal point or
// comma; header lines on top; crank or cam degrees; millimetres or inches.
//
// Pure: text in, values out. Nothing here reads the window's state; the
// caller hands over the system's decimal separator where it matters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrano::lift_import {

enum class Layout { one_column, angle_lift };
enum class FieldSeparator { blanks, comma, semicolon, tab };

// How to read a table. Columns count from 1.
struct Format {
  Layout layout = Layout::one_column;
  int angle_column = 1;  // angle and lift only
  int lift_column = 1;
  FieldSeparator separator = FieldSeparator::blanks;  // blanks: any run of blanks and tabs
  char decimal_mark = '.';
  int header_lines = 0;  // skipped at the top
  double step = 1;       // one column only: the angle between lines, in the angle unit
  bool crank_degrees = false;  // angles (and the step) are of the crankshaft
  bool inches = false;         // lifts are inches
};

inline constexpr double kTurn = 360;  // cam degrees

// A table holds at most this many values: a turn at 0.01 degree. Anything
// finer is not a lift table, and the splines stay quick up to here.
inline constexpr int kMaxPoints = 36000;
// A valve lift beyond this is a wrong column or a wrong unit, not a lift.
inline constexpr double kMaxLiftMm = 1000;

// What was found in a text, for the user to check and change.
struct Detection {
  Format format;
  int columns = 0;     // fields on the first data line
  int data_lines = 0;  // lines after the header
  // Whether the angle unit and the lift unit were read from the header (a
  // column called "crank angle", "lift [in]") rather than guessed from the
  // numbers.
  bool angle_unit_from_header = false;
  bool lift_unit_from_header = false;
};

// The format that reads the most lines of `text` as numbers. Where the text
// leaves the decimal mark open (no number has one) it is `system_mark`.
Detection detect_format(std::string_view text, char system_mark);

// The angle step of a one-column table of `count` values, in a unit of which
// `turn` degrees make one turn of the cam: a common step at which the values
// fill the turn exactly (0.01 to 10 degrees), else the largest of 1, 0.5,
// 0.25, 0.2, 0.1, 0.05, 0.02 and 0.01 at which they fit into one turn.
double one_column_step(int count, double turn);

// The points of a table, in cam degrees and millimetres.
struct LiftPoints {
  std::vector<double> angle;  // strictly increasing, less than a turn from the first
  std::vector<double> lift;
  std::vector<int> line;      // the file's line (from 1) of each point
  // The median angle step.
  double usual_step = 0;
  // The points cover a turn: the gap from the last back to the first, a
  // turn later, is no wider than the gaps allowed between points. A last
  // point exactly a turn after the first is the first again and is left out.
  bool full_turn = false;
};

// Reads the points of `text` in `format`. Refuses, with the program's error
// naming `source` and the line: a line that is not a number in the chosen
// columns, angles that do not increase, a repeated angle, a gap more than
// five times the usual step, more values than a turn holds, a lift beyond
// kMaxLiftMm, a table of fewer than two values.
LiftPoints read_points(std::string_view text, const Format& format, const std::string& source);

// The lines of a text as it has them (CR LF, LF or CR), a byte order mark
// dropped, and without the empty lines at its end.
std::vector<std::string_view> text_lines(std::string_view text);

}  // namespace veltrano::lift_import
