// SPDX-License-Identifier: GPL-3.0-or-later
// One step of "Rotate Cam" with "Auto upd." in the window, as a user clicks
// the arrow: the spin edit's change, the wrapper (widgets into the control
// state, the calculation, write-back), and the repaint of the drawing surface,
// which QWidget::repaint() performs at once; also with the "Cam analysis"
// window open beside it. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/release/bench/window_rotation_bench
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <string>
#include <utility>

#include "app/analysis_window.h"
#include "app/spin_edit_widget.h"
#include "app/surface_view.h"
#include "bench_window.h"

class WindowRotationBench : public QObject {
  Q_OBJECT

 private slots:
  void rotation_step_data() {
    QTest::addColumn<int>("follower");
    QTest::addColumn<bool>("analysis_open");
    const std::pair<const char*, int> kinds[] = {
        {"flat tappet", 0}, {"roller", 1}, {"finger A", 2}, {"knife edge", 4}};
    for (const auto& [name, follower] : kinds) {
      QTest::newRow(name) << follower << false;
      // After a generate pass, with the contour check and its charts in
      // sight: a turn leaves the contour as it is, so nothing is redrawn.
      QTest::newRow((std::string(name) + ", cam analysis open").c_str()) << follower << true;
    }
  }

  void rotation_step() {
    QFETCH(int, follower);
    QFETCH(bool, analysis_open);
    auto window = bench_window(follower);
    if (analysis_open) {
      window->findChild<QPushButton*>(QStringLiteral("genXYcoord"))->click();
      window->cam_analysis_action->trigger();
      AnalysisWindow* analysis = window->analysis_window();
      QVERIFY(QTest::qWaitForWindowExposed(analysis));
      analysis->tabs->setCurrentIndex(1);  // the motion charts
      QVERIFY(analysis->check());
    }
    auto* rotate = window->findChild<SpinEditWidget*>(QStringLiteral("rotate"));
    auto* surface = window->findChild<SurfaceView*>(QStringLiteral("pbox1"));
    QToolButton* up = nullptr;
    for (QToolButton* b : rotate->findChildren<QToolButton*>())
      if (b->arrowType() == Qt::UpArrow) up = b;
    QVERIFY(up && surface);
    QBENCHMARK {
      up->click();
      surface->repaint();
    }
  }
};

QTEST_MAIN(WindowRotationBench)
#include "window_rotation_bench.moc"
