// SPDX-License-Identifier: GPL-3.0-or-later
// A chart on the screen as an engineer reads it: the value of every curve
// under the mouse pointer, a marked and labelled point at each extreme, zoom
// by dragging a rectangle and a click back to the whole range.
#pragma once

#include <QChartView>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

class QChart;
class QAbstractSeries;
class QAreaSeries;
class QLineSeries;
class QXYSeries;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QRubberBand;
class QValueAxis;

namespace charts {

// One curve as the pointer reads it.
struct Readout {
  QString name, unit;
  std::vector<double> x, y;  // x ascending
  int decimals = 3;
  // Values at points, not along a curve: the readout names the angle of
  // the point nearest to the pointer.
  bool at_points = false;
};

// A piece of a curve's line: all its points, and the series that draws the
// part in sight with as many of them as can be told apart at the zoom shown.
// A line series costs its chart time in proportion to its points at every
// change of layout, and an SVG drawing keeps what lies outside the plot, so
// the series get only what is in sight; where the line leaves the plot and
// comes back, further series of the same pen draw the further parts.
// A marked point is one too: out of sight, an SVG drawing would still show it.
// Marks (a scatter series) are cut to what is in sight but never thinned:
// each stands for a value of its own.
struct Polyline {
  QXYSeries* series;
  std::vector<QPointF> points;
  std::vector<QLineSeries*> more;
};

// A shaded band, drawn as much of it as lies in sight.
struct Band {
  QAreaSeries* area;
  QRectF rect;  // x from left to right, y from top (min) to bottom (max)
};

// The parts of the line through `points` that lie in `range` (x from left
// to right, y from top to bottom as minimum to maximum), each with the
// points that draw it to a fraction of a pixel on a plot of at most
// `columns` x `rows` pixels.
std::vector<QList<QPointF>> drawn_parts(const std::vector<QPointF>& points, const QRectF& range,
                                        double columns = 2400, double rows = 1200);
// The marks among `points` that lie in `range`.
QList<QPointF> marks_in_sight(const std::vector<QPointF>& points, const QRectF& range);

// A chart with what its view needs to know about it.
struct BuiltChart {
  QChart* chart = nullptr;
  std::vector<Readout> readouts;
  std::vector<Polyline> lines;
  std::vector<Band> bands;
  // Both axes in millimetres on the same scale: the contour's own shape.
  bool square = false;
  // The chart's share of the height of a stack of charts.
  int height = 1;
};

// Labels pinned to points of a chart's curves, kept inside the plot area and
// clear of each other whatever the zoom.
class PointLabels : public QObject {
  Q_OBJECT
 public:
  explicit PointLabels(QChart* chart);
  enum class Side { above, below };
  void add(QAbstractSeries* series, QPointF value, const QString& text, Side side);
  // Puts every label next to its point, or hides it when the point is out of
  // sight.
  void place();

 private:
  struct Label {
    QAbstractSeries* series;
    QPointF value;
    Side side;
    QGraphicsRectItem* box;
  };
  QChart* chart_;
  std::vector<Label> labels_;
};

class ChartView : public QChartView {
  Q_OBJECT
 public:
  explicit ChartView(QWidget* parent = nullptr);

  // Shows `built` and deletes the chart shown before.
  void show_chart(BuiltChart built);

  // The whole range of both axes, as built.
  void reset_zoom();
  // The angle axis from lo to hi (a view stacked with this one was zoomed).
  void set_x_range(double lo, double hi);
  // The readout at angle x, as if the pointer stood there; NaN hides it.
  void show_readout_at(double x);
  // The readout's text at angle x, line by line (empty where no curve is).
  QString readout_text(double x) const;

 signals:
  void zoomedX(double lo, double hi);
  void zoomReset();
  void pointerAt(double x);  // NaN when the pointer left the plot area

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // Equal scales: the axes cover `wanted_` at least, stretched to the
  // plot area's shape.
  void keep_square();
  // Every line and band again for the range shown.
  void fit_lines();
  void show_pointer_readout(QPointF position);
  void place_readout(QPointF anchor, const QString& text);

  BuiltChart built_;
  QRubberBand* band_;
  QPoint origin_;
  bool pressed_ = false;
  QRectF full_;  // x from left to right, y from top (min) to bottom (max)
  QRectF wanted_;
  bool squaring_ = false;
  bool fitting_due_ = false;
  QGraphicsLineItem* cursor_ = nullptr;
  QGraphicsRectItem* readout_box_ = nullptr;
  QGraphicsSimpleTextItem* readout_ = nullptr;
};

// The first value axis of `chart` in `orientation`.
QValueAxis* value_axis(QChart* chart, Qt::Orientation orientation);

}  // namespace charts
