// SPDX-License-Identifier: GPL-3.0-or-later
// The 8-bit text of the program's files. Lift files are read and coordinate
// lists written as Latin-1, as the program always has; inside, text is UTF-8.
#pragma once

#include <string>

namespace veltrano {

// 8-bit (Latin-1) text to UTF-8 and back; characters beyond Latin-1 become '?'.
std::string latin1_to_utf8(const std::string& bytes);
std::string utf8_to_latin1(const std::string& text);

}  // namespace veltrano
