// SPDX-License-Identifier: GPL-3.0-or-later
// "Cam analysis": a window beside the main window that shows the check of
// the current contour as text and as charts, refreshed after every
// calculation, with the grinding wheel's diameter and the saves of the wheel
// centre list, the charts and their curves.
#pragma once

#include <QWidget>
#include <map>
#include <memory>

#include "analysis_pages.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextBrowser;

namespace veltrano {
struct ContourCheck;
}

// The check's summary line in `label`, in red when it warns; the line that
// says there is nothing to check when `check` is nullptr.
void show_summary(QLabel* label, const veltrano::ContourCheck* check);

class AnalysisWindow : public QWidget {
  Q_OBJECT
 public:
  explicit AnalysisWindow(QWidget* parent = nullptr);
  ~AnalysisWindow() override;

  // Shows `check`; nullptr while there is nothing to check. The charts are
  // drawn when the window is in sight, once for each check.
  void show_check(std::shared_ptr<const veltrano::ContourCheck> check);
  const veltrano::ContourCheck* check() const { return check_.get(); }

  // The wheel diameter typed in (mm), 0 when there is none or it cannot be
  // read; the engine speed (rpm) likewise.
  double wheel_diameter() const;
  double engine_speed() const;

  // What the save buttons do with the name chosen in their dialogs.
  void save_wheel_list(const QString& chosen);
  // The page of the current tab as a picture: SVG or PNG as the name ends.
  void save_chart(const QString& chosen);
  void save_curves(const QString& chosen);

  QLabel* summary;
  QLineEdit* wheel_diameter_edit;
  QPushButton* save_wheel_list_button;
  QLineEdit* engine_speed_edit;
  QTabWidget* tabs;
  QTextBrowser* report;
  charts::AnalysisPages pages;
  QPushButton* save_png_button;
  QPushButton* save_svg_button;
  QPushButton* save_csv_button;

 signals:
  // A new wheel diameter was entered: the check must be made again.
  void wheelDiameterChanged();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The charts of the page in sight, unless it shows them already.
  void draw_charts();
  void update_buttons();
  // The page of the current tab, nullptr on the report.
  charts::StackedCharts* current_page() const;
  QString save_name(const QString& caption, const QString& filter);

  std::shared_ptr<const veltrano::ContourCheck> check_;
  bool shown_once_ = false;
  // What each page of charts shows: pages are drawn when they come into
  // sight, once for each check (and engine speed).
  struct Drawn {
    bool once = false;
    std::shared_ptr<const veltrano::ContourCheck> check;
    double rpm = 0;
  };
  std::map<const QWidget*, Drawn> drawn_;
};
