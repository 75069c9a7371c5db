// SPDX-License-Identifier: GPL-3.0-or-later
// veltrano-plot: the batch tool with the charts of its contour check drawn
// as one picture (--plots). veltrano-batch hands a run over to it when asked
// for plots, so that a plain run never loads Qt. It draws without a display.
#include <QApplication>
#include <QFileInfo>
#include <iostream>
#include <string>
#include <vector>

#include "analysis_pages.h"
#include "batch.h"

namespace {
// Qt's notes about the display it does not have are of no use on a command
// line; only its errors are shown.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << "\n";
}
}  // namespace

constexpr const char* kUsage =
    R"(Usage: veltrano-plot [veltrano-batch options] --plots FILE.svg|FILE.png LIFTFILE

Runs veltrano-batch's calculation and contour check and draws the check's
charts as one picture, without a display: the lift's motion (lift, velocity,
acceleration, jerk), the contour's radius of curvature, the pressure angle or
the flat tappet's contact offset, the lift error of the follower put on the
contour, and the contour's shape. veltrano-batch hands every run with --plots
to it; it takes every option of veltrano-batch (see veltrano-batch --help).

  --help     print this text
  --version  print the version
)";

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--help") {
      std::cout << kUsage;
      return 0;
    }
  qInstallMessageHandler(quiet);
  // It never shows a window: no display is needed, nor used when there is one.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::vector<std::string> args(argv + 1, argv + argc);
  int qt_argc = 1;  // the arguments are the batch tool's, not Qt's
  QApplication app(qt_argc, argv);
  const veltrano::PlotWriter plots = [](const veltrano::ContourCheck& check,
                                        const std::string& path, const std::string& lift_file) {
    const bool svg = QString::fromStdString(path).endsWith(QStringLiteral(".svg"));
    const QString title = QStringLiteral("Cam analysis of ") +
                          QFileInfo(QString::fromStdString(lift_file)).fileName();
    return charts::analysis_picture(check, title, svg);
  };
  return veltrano::run_batch(args, std::cout, std::cerr, plots);
}
