// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_style.h"

#include <QChart>
#include <QLegend>
#include <cmath>

#include "analysis/analysis.h"

namespace charts {

namespace {
// Sizes are set in pixels, not points.
QFont face(int pixels, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}
}  // namespace

QFont title_font() { return face(13, true); }
QFont axis_title_font() { return face(12); }
QFont label_font() { return face(11); }

QString number_text(double value, int decimals) {
  return QString::fromStdString(veltrano::analysis::fixed(value, decimals));
}

int decimals_for(double magnitude) {
  // Zero, negative, NaN and infinite magnitudes all get 3.
  if (!(magnitude > 0) || !std::isfinite(magnitude)) return 3;
  const int digits = static_cast<int>(std::floor(std::log10(magnitude)));
  // 152.3 has digits 2 and gets 1 decimal; 0.0123 has digits -2 and gets 5, giving 0.01230; the
  // clamp gives 12345 no decimals rather than -1.
  return std::clamp(3 - digits, 0, 9);
}

QString angle_text(double deg) { return number_text(deg, 1) + QChar(0x00B0); }

QChart* new_chart(const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setTitleFont(title_font());
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(kChartMargin, 4, kChartMarginRight, 4));
  chart->legend()->setFont(label_font());
  chart->legend()->setAlignment(Qt::AlignTop);
  // Without animation, a range set on zoom shows at once, with no in-between frames.
  chart->setAnimationOptions(QChart::NoAnimation);
  return chart;
}

}  // namespace charts
