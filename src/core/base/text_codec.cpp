// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text_codec.h"

namespace veltrano {

std::string latin1_to_utf8(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      // A Latin-1 byte from 0x80 up is the code point of the same value, which UTF-8 writes in two
      // bytes: 0xE9 gives 0xC3 (0xC0 | 3) then 0xA9 (0x80 | 0x29).
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

std::string utf8_to_latin1(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the sequence length; a continuation byte or an unknown
    // lead counts as one byte and becomes '?'.
    std::size_t length = c < 0x80         ? 1
                         : (c >> 5) == 6  ? 2
                         : (c >> 4) == 14 ? 3
                         : (c >> 3) == 30 ? 4
                                          : 1;
    // A sequence cut short by the end of the text is not decoded: its lead byte and each byte
    // after it become '?' one by one.
    if (i + length > text.size()) length = 1;
    if (length == 1) {
      bytes += c < 0x80 ? static_cast<char>(c) : '?';
    } else {
      // 0x7F >> length keeps the lead byte's payload bits: 5 for a two-byte lead, 4 for three, 3
      // for four.
      unsigned code = c & (0x7Fu >> length);
      for (std::size_t k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
      bytes += code < 0x100 ? static_cast<char>(code) : '?';
    }
    i += length;
  }
  return bytes;
}

}  // namespace veltrano
