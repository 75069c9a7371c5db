// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/errors.h"

#include <cmath>

namespace veltrano {

void throw_division_by_zero() { throw Error(kDivisionByZero); }

void throw_overflow() { throw Error(kOverflow); }

std::string error_display_text(const std::string& message) {
  // Only a trailing full stop is checked: "Cannot open file x" gains one, while a message already
  // ending "x." is returned as it is.
  if (!message.empty() && message.back() == '.') return message;
  return message + ".";
}

}  // namespace veltrano
