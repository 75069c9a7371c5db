// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a text file whole, within the bound of a lift table, and its lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano {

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

// The lines of a text as it has them: CR LF, LF and CR end a line, and an
// empty piece after a final line break is not a line.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace veltrano
