// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a window test starts from: the program's state fresh
// (FormCreate has run), the four follower dialogs made.
#pragma once

#include <memory>

#include "app/TForm1.h"
#include "app/handlers.h"
#include "dialogs/Flatfollower.h"
#include "dialogs/Followerdata.h"
#include "dialogs/Followerdata_b.h"
#include "dialogs/Rollerfollower.h"

inline std::unique_ptr<TForm1> fresh_main_window() {
  veltrano::reset_all();
  veltrano::FormCreate();
  auto window = std::make_unique<TForm1>();
  window->set_setup_dialogs(new TForm2(window.get()), new TForm3(window.get()),
                            new TForm4(window.get()), new TForm5(window.get()));
  return window;
}
