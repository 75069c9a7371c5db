// SPDX-License-Identifier: GPL-3.0-or-later
// The cam analysis report as text to read: the figures, then each warning.
#pragma once

#include <QString>
#include <cstddef>

namespace veltrano {
struct ContourCheck;
}

namespace charts {

// The whole report as rich text for a text view.
QString report_html(const veltrano::ContourCheck& check);
// The summary line and the first `most_warnings` warnings (with how many
// more there are), for the head of a picture.
QString summary_html(const veltrano::ContourCheck& check, std::size_t most_warnings);

}  // namespace charts
