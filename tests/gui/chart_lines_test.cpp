// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a chart as they are drawn: cut to the plot (an SVG drawing
// keeps whatever lies outside it) and thinned to the points a view can tell
// apart, never further than half a pixel from the curve.
#include <QtTest>
#include <cmath>
#include <vector>

#include "chart_view.h"

namespace {

// Distance from p to the segment a-b.
double to_segment(QPointF p, QPointF a, QPointF b) {
  const QPointF d = b - a;
  const double length2 = d.x() * d.x() + d.y() * d.y();
  const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0.0;
  const QPointF q = a + t * d - p;
  return std::hypot(q.x(), q.y());
}

}  // namespace

class ChartLinesTest : public QObject {
  Q_OBJECT

 private slots:
  // A zigzag through the top of the plot: two parts, cut where it crosses.
  void lines_are_cut_to_the_plot() {
    const QRectF plot(QPointF(0, 0), QPointF(4, 1));  // y from 0 (top) to 1
    struct Case {
      const char* name;
      std::vector<QPointF> points;
      std::vector<std::vector<QPointF>> parts;
    };
    const Case cases[] = {
        {"zigzag through the edge",
         {{0, 0}, {2, 2}, {4, 0}},
         {{{0, 0}, {1, 1}}, {{3, 1}, {4, 0}}}},
        {"wholly outside", {{5, 0}, {6, 1}}, {}},
        {"across from outside to outside", {{-1, 0.5}, {5, 0.5}}, {{{0, 0.5}, {4, 0.5}}}},
        {"one point inside", {{2, 0.5}}, {{{2, 0.5}}}},
        {"one point outside", {{2, 3}}, {}},
        {"out and back in", {{1, 0.5}, {1, 3}, {3, 3}, {3, 0.5}},
         {{{1, 0.5}, {1, 1}}, {{3, 1}, {3, 0.5}}}},
    };
    for (const Case& c : cases) {
      const std::vector<QList<QPointF>> parts = charts::drawn_parts(c.points, plot, 400, 100);
      QVERIFY2(parts.size() == c.parts.size(), c.name);
      for (std::size_t k = 0; k < parts.size(); ++k) {
        QVERIFY2(parts[k].size() == static_cast<qsizetype>(c.parts[k].size()), c.name);
        for (qsizetype j = 0; j < parts[k].size(); ++j) {
          const QPointF d = parts[k][j] - c.parts[k][static_cast<std::size_t>(j)];
          QVERIFY2(std::abs(d.x()) < 1e-6 && std::abs(d.y()) < 1e-6, c.name);
        }
      }
    }
  }

  // A straight run needs its ends only; a curve keeps every point within
  // half a pixel of the line drawn.
  void lines_are_thinned_within_half_a_pixel() {
    std::vector<QPointF> straight;
    for (int i = 0; i <= 1000; ++i) straight.emplace_back(0.36 * i, 2 + 0.001 * i);
    const auto flat = charts::drawn_parts(straight, QRectF(QPointF(0, 0), QPointF(360, 4)));
    QCOMPARE(flat.size(), std::size_t{1});
    QCOMPARE(flat[0].size(), 2);

    std::vector<QPointF> wave;
    for (int i = 0; i < 3600; ++i) {
      const double x = 0.1 * i;
      wave.emplace_back(x, std::sin(x / 20) + 0.05 * std::sin(x * 1.7));
    }
    const QRectF plot(QPointF(0, -1.2), QPointF(360, 1.2));
    const double columns = 900, rows = 200, sx = columns / 360, sy = rows / 2.4;
    const auto parts = charts::drawn_parts(wave, plot, columns, rows);
    QCOMPARE(parts.size(), std::size_t{1});
    const QList<QPointF>& line = parts[0];
    QVERIFY(line.size() < 3600);
    auto pixel = [&](QPointF p) { return QPointF(p.x() * sx, p.y() * sy); };
    qsizetype segment = 0;
    for (const QPointF& p : wave) {
      while (segment + 2 < line.size() && line[segment + 1].x() < p.x()) ++segment;
      QVERIFY(to_segment(pixel(p), pixel(line[segment]), pixel(line[segment + 1])) <= 0.5 + 1e-9);
    }
  }
};

QTEST_MAIN(ChartLinesTest)
#include "chart_lines_test.moc"
