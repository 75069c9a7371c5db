// SPDX-License-Identifier: GPL-3.0-or-later
// The cam analysis report as text to read: the figures, then each warning.
#pragma once

#include <QString>

namespace veltrano {
struct ContourCheck;
}

namespace charts {

// The whole report as rich text for a text view.
QString report_html(const veltrano::ContourCheck& check);
// The summary line and the warnings, for the head of a picture.
QString summary_html(const veltrano::ContourCheck& check);

}  // namespace charts
