// SPDX-License-Identifier: GPL-3.0-or-later
// A chart of plain curves and dots over the angle: a zoom that cuts a line
// into parts leaves the dots beneath the lines and the labelled extreme on
// top of all, as built.
#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QtTest>
#include <cmath>
#include <numbers>

#include "angle_chart.h"
#include "chart_parts.h"
#include "chart_view.h"

class AngleChartTest : public QObject {
  Q_OBJECT

 private slots:
  void zoom_keeps_dots_beneath_lines() {
    charts::AngleChart wanted;
    wanted.unit = QStringLiteral("mm");
    charts::AngleCurve line{.name = QStringLiteral("sine"), .extreme = QStringLiteral("max")};
    charts::AngleCurve dots{.name = QStringLiteral("read"), .marks = true, .size = 5};
    for (int deg = 0; deg <= 360; ++deg) {
      const double y = std::sin(deg * std::numbers::pi / 180);
      line.x.push_back(deg), line.y.push_back(y);
      if (deg % 10 == 0) dots.x.push_back(deg), dots.y.push_back(y);
    }
    wanted.curves = {dots, line};
    charts::ChartView view;
    view.resize(600, 400);
    view.show_chart(charts::angle_chart(wanted));
    view.show();
    QCoreApplication::processEvents();

    // Between -0.5 and 0.5 the sine is in sight from 0 to 30, 150 to 210
    // and 330 to 360 degrees: three parts of line, and 4 + 7 + 4 dots.
    charts::value_axis(view.chart(), Qt::Vertical)->setRange(-0.5, 0.5);
    QCoreApplication::processEvents();
    const QList<QAbstractSeries*> series = view.chart()->series();
    qsizetype dots_at = -1, lines = 0;
    for (qsizetype k = 0; k < series.size(); ++k) {
      if (auto* s = qobject_cast<QScatterSeries*>(series[k]); s && s->name() == "read") {
        dots_at = k;
        QCOMPARE(s->count(), 15);
      }
      if (qobject_cast<QLineSeries*>(series[k])) {
        QVERIFY2(dots_at >= 0 && k > dots_at, "a line beneath the dots");
        ++lines;
      }
    }
    QCOMPARE(lines, 3);
    // The extreme's dot, out of sight at 90 degrees, stays last.
    auto* extreme = qobject_cast<QScatterSeries*>(series.back());
    QVERIFY(extreme && extreme->name().isEmpty());
    QCOMPARE(extreme->count(), 0);
  }

  // Nice steps, as many as there is room for, and at least two labelled
  // ticks: the jerk of a 7 mm lobe (about +-0.00049 mm/deg^3 with its
  // margin) once showed its zero alone.
  void tick_steps() {
    struct Case {
      double lo, hi, room, step;
    };
    const Case cases[] = {
        {-0.00049, 0.00049, 3.75, 0.0002},  // 0.0005 would leave 0 alone
        {-0.42, 7.42, 5, 2},                // lift 0 to 7 mm
        {0, 360, 10, 50},
        {-0.14, 0.14, 3, 0.1},
        {0.3, 0.7, 3, 0.2},                 // 0.2 leaves 0.4 and 0.6
        {0.51, 0.99, 3, 0.2},               // 0.2 leaves 0.6 and 0.8
        {0.91, 0.99, 3, 0.02},              // 0.05 would leave 0.95 alone
        {1.3e-7, 3.7e-7, 3, 1e-7},
        {5, 5, 3, 0},
    };
    for (const Case& c : cases) {
      const double step = charts::tick_step(c.lo, c.hi, c.room);
      QVERIFY2(std::abs(step - c.step) <= 1e-9 * c.step,
               qPrintable(QStringLiteral("%1 to %2: step %3, wanted %4")
                              .arg(c.lo).arg(c.hi).arg(step).arg(c.step)));
    }
  }
};

QTEST_MAIN(AngleChartTest)
#include "angle_chart_test.moc"
