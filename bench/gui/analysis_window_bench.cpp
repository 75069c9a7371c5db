// SPDX-License-Identifier: GPL-3.0-or-later
// The "Cam analysis" window after a calculation, as a user sees it: a
// generate pass through the window's wrapper, the contour check made anew
// (a new contour), the report and every chart rebuilt and the page in sight
// painted. For comparison the same pass with the window closed, where only
// the status bar's line follows. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/release/bench/analysis_window_bench
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "app/analysis_window.h"
#include "bench_window.h"

class AnalysisWindowBench : public QObject {
  Q_OBJECT

 private slots:
  void generate_pass_data() {
    QTest::addColumn<int>("follower");
    QTest::addColumn<bool>("window_open");
    QTest::addColumn<int>("tab");
    for (int follower : {0, 1, 2, 4}) {
      const QByteArray name = QByteArray("follower ") + QByteArray::number(follower);
      QTest::newRow(name + ", window closed") << follower << false << 0;
      QTest::newRow(name + ", report shown") << follower << true << 0;
      QTest::newRow(name + ", motion charts shown") << follower << true << 1;
      QTest::newRow(name + ", contour charts shown") << follower << true << 2;
    }
  }

  void generate_pass() {
    QFETCH(int, follower);
    QFETCH(bool, window_open);
    QFETCH(int, tab);
    auto window = bench_window(follower);
    AnalysisWindow* analysis = nullptr;
    if (window_open) {
      window->cam_analysis_action->trigger();
      analysis = window->analysis_window();
      QVERIFY(QTest::qWaitForWindowExposed(analysis));
      analysis->tabs->setCurrentIndex(tab);
    }
    auto* generate = window->findChild<QPushButton*>(QStringLiteral("genXYcoord"));
    QBENCHMARK {
      generate->click();
      if (analysis) analysis->repaint();
    }
  }
};

QTEST_MAIN(AnalysisWindowBench)
#include "analysis_window_bench.moc"
