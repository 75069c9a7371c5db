// SPDX-License-Identifier: GPL-3.0-or-later
// How every chart of the program looks: fonts, colours, number text.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QChart;

namespace charts {

QFont title_font();
QFont axis_title_font();
QFont label_font();

// A number with a dot and `decimals` decimals, whatever the locale.
QString number_text(double value, int decimals);
// Decimals that show about four significant digits of `magnitude`.
int decimals_for(double magnitude);
// "152.3" and the degree sign
QString angle_text(double deg);

// The room round every chart's plot area and legend, in pixels.
inline constexpr int kChartMargin = 6, kChartMarginRight = 10;

// A chart with the program's face: white, no rounded frame, small margins.
QChart* new_chart(const QString& title);

namespace colour {
inline const QColor lift(31, 119, 180), velocity(44, 160, 44), acceleration(214, 39, 40),
    jerk(148, 103, 189), corrected(255, 127, 14), limit(200, 30, 30), wheel(140, 86, 75),
    concave(0, 110, 255, 45), undercut(255, 0, 0, 70), base_circle(150, 150, 150),
    points_read(200, 60, 20), unsmoothed(150, 150, 150);
}

}  // namespace charts
