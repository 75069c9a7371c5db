// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the application, the main window, the four follower dialogs
// (hidden), then the event loop. An error while starting is shown in the
// program's error box and ends the program.
#include <QApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>

#include "base/numbers.h"
#include "control_sync.h"
#include "dialogs/Flatfollower.h"
#include "dialogs/Followerdata.h"
#include "dialogs/Followerdata_b.h"
#include "dialogs/Rollerfollower.h"
#include "model/controls.h"
#include "startup.h"
#include "TForm1.h"

namespace {

constexpr const char* kUsage =
    R"(Usage: veltrano [--help | --version]

Opens the Veltrano window: load or paste a valve-lift table (one lift in mm
per line, one line per 0.1 degree of cam rotation), choose the follower, and
compute, draw and export the cam contour as X/Y or radius lists and DXF.
veltrano-batch runs the same calculation without a window.

  --help     print this text
  --version  print the version

Qt's own options, such as -platform, are accepted as well.
)";

// Centres the window's outer frame (a typical frame adds 16 x 39 pixels to
// the window) on the screen it opens on.
void centre_on_screen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize outer = window.sizeHint() + QSize(16, 39);
  window.move(area.left() + (area.width() - outer.width()) / 2,
              area.top() + (area.height() - outer.height()) / 2);
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before Qt starts, so that they work without a display (the
  // manual page is made from them at build time).
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "veltrano " VELTRANO_VERSION "\n";
      return 0;
    }
  }
  QApplication app(argc, argv);
  // Only the name: an explicit display name would be appended to every window
  // caption by the window system integration. The display name defaults to it.
  QApplication::setApplicationName(QStringLiteral("Veltrano"));
  // Lets a Wayland desktop match the window to the menu entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.veltrano.Veltrano"));
  try {
    veltrano::system_decimal_separator = decimal_separator_of(QLocale::system());
    veltrano::reset_controls();  // the default texts with that separator

    const auto main_window = std::make_unique<TForm1>();
    if (!main_window->created()) return 1;
    // Children of the main window, so they live exactly as long as it does.
    auto* finger_a = new TForm2(main_window.get());
    auto* finger_b = new TForm3(main_window.get());
    auto* flat = new TForm4(main_window.get());
    auto* roller = new TForm5(main_window.get());
    main_window->set_setup_dialogs(finger_a, finger_b, flat, roller);

    centre_on_screen(*main_window);
    main_window->show();
    // For checking an installed copy: everything is built and shown, the event
    // loop runs once, and the program ends as if the window had been closed.
    if (qEnvironmentVariableIsSet("VELTRANO_QUIT_AFTER_START"))
      QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
  } catch (const std::exception& e) {
    ControlSync::instance().show_error(QString::fromStdString(e.what()));
    return 1;
  }
}
