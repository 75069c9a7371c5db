// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's small handlers. The window calls them through its one
// wrapper, which keeps the widgets and the control state in step.
#pragma once

#include <cstddef>
#include <string>

namespace veltrano {

// Decimal comma for formatted output, as "Comma" under "Divider".
void FormCreate();
// Runs the calculation when "Auto upd." is checked.
void rotateChange();
// The step of "Rotate Cam": 10 with "10 D. step" checked, else 1.
void deg10stepClick();
// X offset 375 for the flat, roller and knife-edge followers, 200 for the
// finger followers; nothing is calculated.
void type_selectClick();
// Comma for item 0, point otherwise, for formatted output from now on.
void dividersignClick();
void cleardataClick();
// Multiplies every lift line by 25.4, in place.
void convert_inch_buttonClick();
void XYclearClick();
// The generate pass: lists cleared, run flags set for one calculation.
void genXYcoordClick();

// Replaces the memo by the lines of an 8-bit text file. On any refusal it
// throws and the memo keeps its lines.
void load_lift_file(const std::string& path);

// A lift table holds at most 5000 lines of short numbers, some 50 KB; even
// 5000 lines of 800 characters fit. Anything larger is not a lift table, and
// reading it whole would only fill the memory and the memo.
inline constexpr std::size_t kLiftFileMaxBytes = std::size_t{4} << 20;

// The bytes of a lift file, or the program's error naming the path: "Cannot
// open file <path>" when it cannot be opened or read, "'<path>' is too large
// for a lift table (more than 4 MiB)" and "'<path>' is not a text file" when
// it holds a NUL byte. The size is checked before reading and at most one
// byte beyond the bound is ever read, so refusing costs the same for any
// file, a pipe or a device whose size says nothing included.
std::string read_lift_file(const std::string& path);

// 8-bit (Latin-1) text to UTF-8 and back; characters beyond Latin-1 become '?'.
std::string latin1_to_utf8(const std::string& bytes);
std::string utf8_to_latin1(const std::string& text);

// Every control, table, parameter and the surface back at the start state.
void reset_all();

}  // namespace veltrano
