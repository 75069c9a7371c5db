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
};

QTEST_MAIN(AngleChartTest)
#include "angle_chart_test.moc"
