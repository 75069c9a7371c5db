// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the window benchmarks start from: fresh state, the
// follower dialogs, shown (so that repaint() paints), the example lobe
// loaded and the follower kind chosen.
#pragma once

#include <QButtonGroup>
#include <QtTest>
#include <memory>

#include "app/TForm1.h"
#include "app/control_sync.h"
#include "app/handlers.h"
#include "dialogs/Flatfollower.h"
#include "dialogs/Followerdata.h"
#include "dialogs/Followerdata_b.h"
#include "dialogs/Rollerfollower.h"

inline std::unique_ptr<TForm1> bench_window(int follower) {
  veltrano::reset_all();
  veltrano::FormCreate();
  ControlSync::instance().set_error_sink([](const QString& m) { qFatal("%s", qPrintable(m)); });
  auto window = std::make_unique<TForm1>();
  window->set_setup_dialogs(new TForm2(window.get()), new TForm3(window.get()),
                            new TForm4(window.get()), new TForm5(window.get()));
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) qFatal("the window was not shown");
  window->load_lift_data(QStringLiteral(VELTRANO_SOURCE_DIR "/examples/cycloidal-8mm.txt"));
  window->type_select_items->button(follower)->click();
  return window;
}
