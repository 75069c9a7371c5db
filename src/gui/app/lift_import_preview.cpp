// SPDX-License-Identifier: GPL-3.0-or-later
#include "lift_import_preview.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

QChart* make_chart(const QString& x_title, const QString& y_title) {
  auto* chart = new QChart;
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setMargins(QMargins(4, 4, 4, 4));
  auto* x = new QValueAxis;
  x->setTitleText(x_title);
  x->setLabelFormat(QStringLiteral("%.0f"));
  auto* y = new QValueAxis;
  y->setTitleText(y_title);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  return chart;
}

template <class Series>
Series* add_series(QChart* chart, const QString& name, const QColor& colour) {
  auto* s = new Series;
  s->setName(name);
  s->setColor(colour);
  chart->addSeries(s);
  for (QAbstractAxis* axis : chart->axes()) s->attachAxis(axis);
  return s;
}

// The axis range of values, with a little room, never empty, and ticks at
// round values (1, 2 or 5 times a power of ten, about five of them).
void fit_axis(QAbstractAxis* axis, double lo, double hi) {
  if (!(hi > lo)) {
    lo -= 1;
    hi += 1;
  }
  const double room = 0.04 * (hi - lo);
  auto* value_axis = static_cast<QValueAxis*>(axis);
  value_axis->setRange(lo - room, hi + room);
  const double rough = (hi - lo) / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double tick = 10 * power;
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= rough) {
      tick = m * power;
      break;
    }
  value_axis->setTickType(QValueAxis::TicksDynamic);
  value_axis->setTickAnchor(0);
  value_axis->setTickInterval(tick);
  value_axis->setLabelFormat(tick >= 1 ? QStringLiteral("%.0f")
                                       : QStringLiteral("%.") +
                                             QString::number(static_cast<int>(
                                                 std::ceil(-std::log10(tick) - 1e-9))) +
                                             u'f');
}

// Ticks at round steps: a full turn in steps of 45 degrees.
void degree_ticks(QValueAxis* axis, double lo, double hi) {
  static constexpr double kSteps[] = {1, 2, 5, 10, 15, 30, 45, 90};
  double step = 90;
  for (double s : kSteps)
    if ((hi - lo) / s <= 9) {
      step = s;
      break;
    }
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(step);
}

}  // namespace

LiftImportPreview::LiftImportPreview(QWidget* parent)
    : QWidget(parent),
      lift_chart_(make_chart(QStringLiteral("Cam angle (degrees)"), QStringLiteral("Lift (mm)"))),
      change_chart_(make_chart(QStringLiteral("Cam angle (degrees)"),
                               QStringLiteral("Moved (\u00b5m)"))) {
  setObjectName(QStringLiteral("preview"));
  lift_view_ = new QChartView(lift_chart_, this);
  lift_view_->setObjectName(QStringLiteral("lift_chart"));
  lift_view_->setRenderHint(QPainter::Antialiasing);
  change_view_ = new QChartView(change_chart_, this);
  change_view_->setObjectName(QStringLiteral("change_chart"));
  change_view_->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lift_view_, 2);
  layout->addWidget(change_view_, 1);
  change_view_->hide();
}

void LiftImportPreview::clear() {
  lift_chart_->removeAllSeries();
  change_chart_->removeAllSeries();
  change_view_->hide();
}

void LiftImportPreview::show_table(const std::vector<double>& angle,
                                   const std::vector<double>& lift, double first_angle,
                                   const std::vector<double>& curve,
                                   const std::vector<double>& unsmoothed,
                                   const std::vector<double>& change_um) {
  clear();
  const bool smoothed = !unsmoothed.empty();
  double lo = 0, hi = 0;
  const auto take = [&](const std::vector<double>& v) {
    for (double y : v) lo = std::min(lo, y), hi = std::max(hi, y);
  };
  take(lift);
  take(curve);

  const auto line = [&](const std::vector<double>& v) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(v.size()));
    for (std::size_t k = 0; k < v.size(); ++k)
      points.append(QPointF(first_angle + 0.1 * static_cast<double>(k), v[k]));
    return points;
  };
  if (smoothed) {
    auto* through = add_series<QLineSeries>(lift_chart_, QStringLiteral("Through the points read"),
                                            QColor(150, 150, 150));
    through->replace(line(unsmoothed));
  }
  auto* curve_series = add_series<QLineSeries>(
      lift_chart_, smoothed ? QStringLiteral("Smoothed, every 0.1 degree")
                            : QStringLiteral("Every 0.1 degree"),
      QColor(20, 90, 200));
  curve_series->replace(line(curve));
  auto* dots = add_series<QScatterSeries>(lift_chart_, QStringLiteral("Points read"),
                                          QColor(200, 60, 20));
  dots->setMarkerSize(angle.size() > 150 ? 3 : angle.size() > 50 ? 4 : 6);
  dots->setPen(Qt::NoPen);
  QList<QPointF> read;
  read.reserve(static_cast<qsizetype>(angle.size()));
  for (std::size_t i = 0; i < angle.size(); ++i) read.append(QPointF(angle[i], lift[i]));
  dots->replace(read);

  const double x_lo = angle.empty() ? first_angle : std::min(first_angle, angle.front());
  const double x_hi = std::max(angle.empty() ? first_angle : angle.back(),
                               first_angle + 0.1 * static_cast<double>(curve.size()));
  for (QChart* chart : {lift_chart_, change_chart_}) {
    auto* x = static_cast<QValueAxis*>(chart->axes(Qt::Horizontal).first());
    x->setRange(x_lo, x_hi);
    degree_ticks(x, x_lo, x_hi);
  }
  fit_axis(lift_chart_->axes(Qt::Vertical).first(), lo, hi);

  if (smoothed) {
    auto* change = add_series<QScatterSeries>(change_chart_, QStringLiteral("Smoothed minus read"),
                                              QColor(20, 90, 200));
    change->setMarkerSize(4);
    change->setPen(Qt::NoPen);
    QList<QPointF> moved;
    double c_lo = 0, c_hi = 0;
    for (std::size_t i = 0; i < change_um.size() && i < angle.size(); ++i) {
      moved.append(QPointF(angle[i], change_um[i]));
      c_lo = std::min(c_lo, change_um[i]);
      c_hi = std::max(c_hi, change_um[i]);
    }
    change->replace(moved);
    const double bound = std::max(std::abs(c_lo), std::abs(c_hi));
    fit_axis(change_chart_->axes(Qt::Vertical).first(), -bound, bound);
    change_chart_->legend()->hide();
    change_view_->show();
  }
}
