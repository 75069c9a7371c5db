// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/errors.h"

namespace veltrano {

std::string read_lift_file(const std::string& path) {
  const auto cannot_open = [&] { return Error("Cannot open file " + path); };
  const auto too_large = [&] {
    return Error("'" + path + "' is too large for a lift table (more than " +
                 std::to_string(kLiftFileMaxBytes >> 20) + " MiB)");
  };
  std::error_code ec;
  // With an error_code this does not throw; a missing path is neither a directory nor a regular
  // file, so the open below reports it.
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status)) throw cannot_open();
  if (std::filesystem::is_regular_file(status)) {
    // A failed size query sets ec and skips the early refusal; the bounded read below still
    // enforces the limit.
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kLiftFileMaxBytes) throw too_large();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw cannot_open();
  // The size above says nothing for a pipe or a device, and a file may grow
  // after it was asked: the read stops one byte past the bound in any case.
  std::string bytes;
  char chunk[1 << 16];
  while (in && bytes.size() <= kLiftFileMaxBytes) {
    // Asks for no more than one byte past the bound, so at most 4 MiB + 1 bytes are ever held
    // before the loop stops.
    const std::size_t wanted = std::min(sizeof chunk, kLiftFileMaxBytes + 1 - bytes.size());
    in.read(chunk, static_cast<std::streamsize>(wanted));
    // Only bad() is a read error; the eof and fail flags of a short final read just end the loop.
    if (in.bad()) throw cannot_open();
    const auto got = static_cast<std::size_t>(in.gcount());
    // Each chunk is checked before it is kept, so a NUL refuses the file without reading on.
    if (std::memchr(chunk, '\0', got)) throw Error("'" + path + "' is not a text file");
    bytes.append(chunk, got);
  }
  if (bytes.size() > kLiftFileMaxBytes) throw too_large();
  return bytes;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    // CR followed by LF is one break, so "a\r\nb" gives "a" and "b" with no empty line between.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last break is a line: "a\n\n" gives "a" and "", "a\nb" gives "a" and "b", and
  // an empty text gives none.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace veltrano
