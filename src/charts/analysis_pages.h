// SPDX-License-Identifier: GPL-3.0-or-later
// The charts of a cam analysis laid out in pages: the window shows one page
// per tab, the batch tool's picture all of them at once.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "chart_view.h"

class QLabel;
class QVBoxLayout;

namespace veltrano {
struct ContourCheck;
}

namespace charts {

// Charts one above the other over the same cam angle: dragging a rectangle
// in one zooms the angle of all, a click shows all whole again, and the
// pointer reads every chart at the same angle.
class StackedCharts : public QWidget {
  Q_OBJECT
 public:
  explicit StackedCharts(QWidget* parent = nullptr);
  // Replaces what the page shows.
  void show_charts(std::vector<BuiltChart> charts);
  // A page with nothing to chart shows why instead.
  void show_message(const QString& text);
  const std::vector<ChartView*>& views() const { return views_; }
  // No pointer readout anywhere (before a picture is taken of the page).
  void hide_readouts();

 private:
  // The plot areas of the stacked charts start at the same column, so that
  // one angle lies above the other whatever their tick labels.
  void align();
  bool aligning_ = false;
  QVBoxLayout* layout_;
  QLabel* message_;
  std::vector<ChartView*> views_;
};

// The four pages.
struct AnalysisPages {
  StackedCharts* motion = nullptr;   // lift, velocity, acceleration, jerk
  StackedCharts* contour = nullptr;  // radius of curvature, pressure angle or contact
  StackedCharts* check = nullptr;    // lift error
  StackedCharts* shape = nullptr;    // the contour round the cam centre

  void make(QWidget* parent);
  // One page from `check` (the motion at an engine speed of `rpm`, per
  // degree when 0); nullptr shows `nothing` instead.
  void show_page(StackedCharts* page, const veltrano::ContourCheck* check, double rpm,
                 const QString& nothing);
  // Every page.
  void show(const veltrano::ContourCheck* check, double rpm, const QString& nothing);
};

// A widget as an SVG drawing or a PNG picture (`scale` pixels per pixel).
std::string svg_bytes(QWidget* widget, const QString& title);
std::string png_bytes(QWidget* widget, double scale = 1);

// Every chart of `check` as one picture, headed by `title`, the summary and
// the warnings: SVG when `svg`, else PNG. Needs a QApplication (any
// platform, offscreen will do).
std::string analysis_picture(const veltrano::ContourCheck& check, const QString& title, bool svg);

}  // namespace charts
