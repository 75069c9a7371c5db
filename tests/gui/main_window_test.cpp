// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: every control with its caption, default, range and place;
// the small handlers driven through the widgets; loading lift files; the
// drawing surface. Errors go to a recorder instead of the modal box.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <random>

#include "app/control_sync.h"
#include "app/handlers.h"
#include "app/spin_edit_widget.h"
#include "app/startup.h"
#include "app/surface_view.h"
#include "app/TForm1.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "dialogs/Flatfollower.h"
#include "dialogs/Followerdata.h"
#include "dialogs/Followerdata_b.h"
#include "dialogs/Rollerfollower.h"
#include "model/tables.h"
#include "view/surface.h"

namespace {

// A parabolic lift curve of 401 samples, 10 mm at sample 200 and 7.5 mm at
// samples 100 and 300: lift(i) = 10 (1 - ((i - 200) / 200)^2).
QString parabola_lift() {
  // Builds one text line per sample. For example, i = 100 gives u = -0.5 and 10 (1 - 0.25) = 7.5,
  // and i = 200 gives u = 0 and 10.
  QStringList lines;
  // The bound is inclusive, so i runs 0 to 400 and u runs from -1 to 1, giving 401 samples with
  // zero lift at both ends.
  for (int i = 0; i <= 400; ++i) {
    const double u = (i - 200) / 200.0;
    // Uses the 'g' format with 17 significant digits, so each double is written with enough digits
    // to parse back to the same value in the program's number reader.
    lines << QString::number(10 * (1 - u * u), 'g', 17);
  }
  // Joins with a bare '\n' and leaves no trailing line end, so the memo receives exactly 401
  // lines.
  return lines.join('\n');
}

// Searches the spin edit's tool-button children for the one showing the given arrow and returns
// nullptr when none matches. Callers click the result without checking, so they rely on both
// arrows existing.
QToolButton* arrow(SpinEditWidget* spin, Qt::ArrowType type) {
  for (QToolButton* b : spin->findChildren<QToolButton*>())
    if (b->arrowType() == type) return b;
  return nullptr;
}

// An empty memo yields an empty list rather than the one empty string that split would give. This
// lets a count such as the 3600 raw lines count only real lines.
QStringList memo_lines(const QPlainTextEdit* memo) {
  const QString text = memo->toPlainText();
  return text.isEmpty() ? QStringList() : text.split('\n');
}

// Succeeds only if the file opens for writing and every byte is written. An empty array writes 0
// bytes and still counts as success, which the sparse-file case uses before resizing.
bool write_file(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

// QtTest runs init before and cleanup after every slot except initTestCase. Each test therefore
// starts from reset core state and a newly built main window, with control-layer errors collected
// in the list instead of shown in a box.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Holds the window under test. The four setup dialogs are built with its pointer in init.
  std::unique_ptr<TForm1> window;
  // Holds the messages that reached the error sink since the last clear, in order. Tests compare
  // the whole list, so any extra message fails them.
  QStringList errors;

  // Looks the widget up by object name at any depth under the window. A missing name stops the
  // whole run through qFatal rather than failing one check, so a renamed control cannot pass
  // unnoticed.
  template <class T>
  T* control(const char* name) {
    T* w = window->findChild<T*>(QLatin1String(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }

  // Runs `answer` on the modal dialog that `click` opens.
  void with_modal(const std::function<void()>& click, const std::function<void(QWidget*)>& answer) {
    // A zero-delay single shot does not run until an event loop turns. The first loop to run is
    // the modal dialog's own loop, started inside click, so the answer finds that dialog as the
    // active modal widget.
    QTimer::singleShot(0, [answer] {
      QWidget* modal = QApplication::activeModalWidget();
      QVERIFY(modal);
      answer(modal);
    });
    // The click must come after the answer is queued, because it returns only once the modal
    // closes, and only the queued answer closes it.
    click();
  }

 private slots:
  void initTestCase() {
    // Installed once for the whole run. The lambda captures this and appends to the member list,
    // so every later test reads its messages from errors.
    ControlSync::instance().set_error_sink([this](const QString& m) { errors << m; });
  }

  // Unlike fresh_main_window in the fixture header, this calls no FormCreate itself. window_frame
  // then checks that the window reports itself created and that the comma separator is already
  // set.
  void init() {
    // The core is reset before the new window is built, so memo lines, flags or surface contents
    // from the previous test cannot leak into this one's defaults.
    veltrano::reset_all();
    errors.clear();
    window = std::make_unique<TForm1>();
    window->set_setup_dialogs(new TForm2(window.get()), new TForm3(window.get()),
                              new TForm4(window.get()), new TForm5(window.get()));
  }

  // Destroys the window after each test, so the next init always builds a new one.
  void cleanup() { window.reset(); }

  void window_frame() {
    QVERIFY(window->created());
    QCOMPARE(window->windowTitle(), QStringLiteral("Veltrano            version 2.0.1"));
    // The client area keeps the classic size; the menu bar lies above it.
    QCOMPARE(window->client()->size(), QSize(1299 - 16, 795 - 39));
    // QRect::bottom is top + height - 1, so the + 1 puts the client directly under the menu bar
    // with no gap and no overlap.
    QCOMPARE(window->client()->geometry().top(), window->menu_bar->geometry().bottom() + 1);
    QVERIFY(window->menu_bar->height() > 10);
    // The status bar lies under it.
    QCOMPARE(window->status_bar->geometry().top(), window->client()->geometry().bottom() + 1);
    QVERIFY(window->status_bar->height() > 10);
    // The window is exactly as wide as the client and only as tall as the client, menu bar and
    // status bar stacked together, so nothing else surrounds them.
    QCOMPARE(window->size(), QSize(1299 - 16, 795 - 39 + window->menu_bar->height() +
                                                  window->status_bar->height()));
    // pbox1 is 750 by 750, the same size as the image compared in surface_shows_the_buffer.
    QCOMPARE(control<QWidget>("Panel1")->geometry(), QRect(216, 3, 760, 750));
    QCOMPARE(control<QWidget>("pbox1")->geometry(), QRect(6, 3, 750, 750));
    QCOMPARE(control<QWidget>("Panel3")->geometry(), QRect(990, 36, 274, 7));
    QCOMPARE(control<QWidget>("Panel2")->geometry(), QRect(990, 165, 274, 7));
    QCOMPARE(control<QWidget>("Panel4")->geometry(), QRect(993, 650, 270, 2));
    QCOMPARE(control<QWidget>("Panel3")->palette().color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(control<QWidget>("Panel1")->palette().color(QPalette::Window), QColor(Qt::black));
    // FormCreate ran: formatted output starts with the decimal comma.
    QCOMPARE(veltrano::output_decimal_separator, ',');
  }

  void buttons() {
    struct Row { const char* name; const char* caption; QRect place; bool bold; };
    const Row rows[] = {
        {"convert_inch_button", "Convert Inch to mm.", {8, 129, 200, 25}, false},
        {"loaddatabutton", "Load data", {8, 162, 80, 25}, false},
        {"cleardata", "Clear data", {128, 162, 80, 25}, false},
        {"calculate_lobe", "Calculate Cam lobe", {8, 195, 200, 34}, true},
        {"flat_follower_setup", "Setup Flat Follower", {8, 303, 200, 34}, false},
        {"roller_follower_setup", "Setup Roller Follower", {8, 342, 200, 34}, false},
        {"finger_follower_A_setup", "Setup Finger Follower type A spec.", {8, 384, 200, 34}, false},
        {"finger_follower_B_setup", "Setup Finger Follower type B spec.", {8, 426, 200, 34}, false},
        {"genXYcoord", "Generate XY coordinates", {990, 284, 274, 29}, true},
        {"XYclear", "Clear XY Coordinates", {993, 618, 130, 25}, false},
        {"drawcorrectedcoords", "Draw Corrected coord.", {1134, 618, 130, 25}, false},
        {"findcircle", "Find Cam Radius at:", {993, 660, 130, 25}, false},
        {"saveraw", "Save raw coordinates", {993, 726, 130, 25}, false},
        {"savecor", "Save cor. coordinates", {1134, 726, 130, 25}, false},
    };
    for (const Row& r : rows) {
      auto* b = control<QPushButton>(r.name);
      QCOMPARE(b->text(), QString::fromLatin1(r.caption));
      QCOMPARE(b->geometry(), r.place);
      // isVisibleTo asks whether the button would show along with the window, which works even
      // though the test never shows the window.
      QVERIFY2(b->isEnabled() && b->isVisibleTo(window.get()), r.name);
      QCOMPARE(b->font().bold(), r.bold);
      if (r.bold) QCOMPARE(b->font().pixelSize(), 13);  // 10 points at 96 dpi
    }
  }

  void check_boxes() {
    struct Row { const char* name; const char* caption; bool checked; QRect place; };
    const Row rows[] = {
        {"deg10step", "10 D. step", true, {141, 244, 72, 17}},
        {"autoupdate", "Auto upd.", true, {141, 260, 70, 17}},
        {"repaintchk", "Repaint ", true, {140, 276, 65, 17}},
        {"clockwiserotation", "Clock wise rotating Cam", false, {9, 474, 178, 17}},
        // Wider than the classic 109 pixels, so the caption is not cut.
        {"drawencirclement", "Draw encirclement ", false, {88, 615, 118, 17}},
        {"addZcoord", "Add 0.0 Z coordinate ", false, {990, 318, 133, 17}},
        {"radiuscalc", "Gen. corr. radius values", true, {1125, 318, 142, 17}},
        {"adddegreenumbers", "Add Degree numbers", false, {1125, 342, 142, 17}},
        {"subtractbasecircle", "Subtract base Circle radius  from radius Values ", true,
         {992, 496, 253, 17}},
        {"savedxf", "Also save in .DXF ", false, {1134, 708, 124, 17}},
    };
    for (const Row& r : rows) {
      auto* c = control<QCheckBox>(r.name);
      QCOMPARE(c->text(), QString::fromLatin1(r.caption));
      // Of all the boxes, only deg10step, autoupdate, repaintchk, radiuscalc and
      // subtractbasecircle start checked.
      QCOMPARE(c->isChecked(), r.checked);
      QCOMPARE(c->geometry(), r.place);
    }
  }

  void spin_edits() {
    struct Row {
      // Step, min and max are compared exactly as doubles. A min and max of 0, as on rotate, does
      // not clamp the value: rotate_step_follows_10_degree_box steps rotate to 191.
      const char* name; const char* text; bool is_float; int decimals; double step, min, max;
      QRect place;
    };
    const Row rows[] = {
        {"rotate", "180", false, 0, 10, 0, 0, {9, 240, 65, 21}},
        {"zoomfactor", "10", false, 0, 1, 1, 100000, {9, 273, 65, 21}},
        {"X_move", "375", false, 0, 100, 0, 0, {27, 729, 60, 21}},
        {"Y_move", "400", false, 0, 100, 0, 0, {147, 729, 60, 21}},
        {"smoothres", "25", true, 0, 1, 0, 0, {1196, 256, 53, 21}},
        {"findcirclespin", "180", false, 0, 1, 1, 359, {1132, 662, 53, 21}},
    };
    for (const Row& r : rows) {
      auto* s = control<SpinEditWidget>(r.name);
      // Reads the spin edit's number settings once, so every field check below uses the same
      // snapshot.
      const veltrano::SpinEdit f = s->field();
      QCOMPARE(s->text(), QString::fromLatin1(r.text));
      QCOMPARE(f.is_float, r.is_float);
      QCOMPARE(f.decimals, r.decimals);
      QCOMPARE(f.increment, r.step);
      QCOMPARE(f.min_value, r.min);
      QCOMPARE(f.max_value, r.max);
      QCOMPARE(s->geometry(), r.place);
    }
    // Bounds hold at the arrows: 100000 is the highest zoom, 1 the lowest.
    auto* zoom = control<SpinEditWidget>("zoomfactor");
    zoom->setText("99999");
    // From 99999 the first up click reaches 100000, and the second is held at the maximum.
    arrow(zoom, Qt::UpArrow)->click();
    arrow(zoom, Qt::UpArrow)->click();
    QCOMPARE(zoom->text(), QStringLiteral("100000"));
    zoom->setText("1");
    // From the lowest value 1 a down click leaves the text at 1.
    arrow(zoom, Qt::DownArrow)->click();
    QCOMPARE(zoom->text(), QStringLiteral("1"));
  }

  void text_fields() {
    struct Row { const char* name; QRect place; bool list; };
    const Row rows[] = {
        {"inputdata", {24, 24, 166, 97}, true},
        {"liftedit", {990, 51, 65, 21}, false},
        {"flatdistedit", {990, 84, 65, 21}, false},
        {"flatdistdiamedit", {990, 108, 65, 21}, false},
        {"attackangleedit", {990, 141, 65, 21}, false},
        {"XYcoordinates", {990, 363, 280, 102}, true},
        {"calclines", {1134, 471, 52, 21}, false},
        {"XYequalcoordinates", {990, 520, 278, 93}, true},
        {"circleradius", {1188, 662, 77, 21}, false},
    };
    for (const Row& r : rows) {
      // List fields are memos with a vertical scroll bar that is always on, and single-line fields
      // are line edits. Every one of them must start empty.
      if (r.list) {
        auto* l = control<QPlainTextEdit>(r.name);
        QVERIFY(l->toPlainText().isEmpty());
        QCOMPARE(l->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(l->geometry(), r.place);
      } else {
        auto* e = control<QLineEdit>(r.name);
        QVERIFY(e->text().isEmpty());
        QCOMPARE(e->geometry(), r.place);
      }
    }
  }

  void radio_groups() {
    struct Row {
      const char* name; const char* caption; QStringList items; int selected; QRect place;
    };
    const Row rows[] = {
        {"type_select", "Follower type ",
         {"Flat Tappet", "Roller Follower", "Finger Follower type A", "Finger Follower type B",
          "Knife edge Follower"},
         0, {9, 504, 199, 193}},
        {"XYspacing", "X - Y coords / Radius degree steps ",
         {"1 Degree", "0.5 Degree", "0.1 Degree", "Raw unequal Degree spacing"}, 0,
         {990, 177, 187, 104}},
        {"dividersign", "Divider", {"Comma", "Dot"}, 0, {1184, 177, 81, 57}},
    };
    for (const Row& r : rows) {
      auto* box = control<QGroupBox>(r.name);
      QCOMPARE(box->title(), QString::fromLatin1(r.caption));
      QCOMPARE(box->geometry(), r.place);
      // Takes the single QButtonGroup under the box. Ids are expected to run 0 to n-1 in caption
      // order, since button(i) is matched against items[i].
      auto* group = box->findChild<QButtonGroup*>();
      QVERIFY(group);
      QCOMPARE(group->buttons().size(), r.items.size());
      for (int i = 0; i < r.items.size(); ++i) {
        QCOMPARE(group->button(i)->text(), r.items[i]);
        // Each radio button must lie fully inside the box's contents rectangle, so no button sits
        // on the frame or the title.
        QVERIFY(box->contentsRect().contains(group->button(i)->geometry()));
      }
      // The first item is selected by default in all three groups.
      QCOMPARE(group->checkedId(), r.selected);
    }
  }

  void labels() {
    struct Row { const char* text; QPoint at; };
    const Row rows[] = {
        {"Paste/Load 0.1 degree Lift data ", {27, 6}},
        {"Rotate Cam ", {78, 243}},
        {"Zoom factor  ", {78, 276}},
        {"Move Screen X / Y offset ", {48, 709}},
        {"X", {12, 732}},
        {"Y", {132, 732}},
        {"Lift ", {1062, 54}},
        {"Flat Tappet contact radius ", {1062, 87}},
        {"Flat Tappet contact diameter", {1062, 111}},
        {"Roller Follower pressure angle ", {1062, 144}},
        {"Smoothing  ", {1196, 240}},
        {"Raw coordinates :", {990, 345}},
        {"Corrected coordinates : ", {990, 473}},
        {"Lines calculated", {1187, 474}},
    };
    // Only direct children of the client are collected, so labels inside group boxes or dialogs
    // are ignored. The count must equal the 14 rows, so an unlisted extra label also fails.
    const QList<QLabel*> all = window->client()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(all.size(), static_cast<qsizetype>(std::size(rows)));
    for (const Row& r : rows) {
      // Labels are matched by their exact text, trailing spaces included, because the same text
      // could sit at different places.
      const auto it = std::find_if(all.begin(), all.end(), [&](QLabel* l) {
        return l->text() == QLatin1String(r.text);
      });
      QVERIFY2(it != all.end(), r.text);
      QCOMPARE((*it)->pos(), r.at);
    }
  }

  // Every caption is whole: no text runs past the edge of its control, and
  // no two controls cover each other (but for the check box that lies on the
  // follower group on purpose, and the one-pixel seams of the stacked check
  // boxes beside "Rotate Cam").
  void captions_fit_and_nothing_overlaps() {
    // findChildren reaches buttons at any depth, including radio buttons inside group boxes and
    // the spin edits' arrow tool buttons.
    for (auto* b : window->findChildren<QAbstractButton*>()) {
      const QString text = b->text().trimmed();
      const int advance = b->fontMetrics().horizontalAdvance(text);
      if (qobject_cast<QPushButton*>(b)) {
        // A push button's trimmed caption plus 8 pixels must fit within its width.
        QVERIFY2(advance + 8 <= b->width(), qPrintable(text));
        continue;
      }
      // Tool buttons are skipped and get no caption check.
      if (qobject_cast<QToolButton*>(b)) continue;
      // For check and radio buttons the style reports where the caption starts after the
      // indicator. The caption measured from that point must end within the button's width.
      QStyleOptionButton opt;
      opt.initFrom(b);
      opt.text = b->text();
      const bool radio = qobject_cast<QRadioButton*>(b);
      const QRect contents = b->style()->subElementRect(
          radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
      QVERIFY2(contents.left() + advance <= b->width(), qPrintable(text));
    }
    for (auto* box : window->findChildren<QGroupBox*>()) {
      QStyleOptionGroupBox opt;
      opt.initFrom(box);
      opt.text = box->title();
      opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
      opt.textAlignment = box->alignment();
      // Asks the style for the title rectangle, then requires the title text measured from its
      // left edge to end inside the box.
      const QRect label =
          box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
      QVERIFY2(label.left() + box->fontMetrics().horizontalAdvance(box->title().trimmed()) <=
                   box->width(),
               qPrintable(box->title()));
    }
    QList<QWidget*> controls;
    // Only direct children of the client that are not separate windows take part in the overlap
    // check.
    for (auto* w : window->client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->isWindow()) controls << w;
    for (int i = 0; i < controls.size(); ++i) {
      for (int k = i + 1; k < controls.size(); ++k) {
        const QString a = controls[i]->objectName(), b = controls[k]->objectName();
        // The pair is skipped in either order, because i and k visit each pair once in whichever
        // order the controls were listed.
        if ((a == "drawencirclement" && b == "type_select") ||
            (a == "type_select" && b == "drawencirclement"))
          continue;
        const auto name = [](QWidget* w) {
          if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
          return w->objectName();
        };
        const QRect common = controls[i]->geometry() & controls[k]->geometry();
        // A shared strip one pixel high or wide is allowed. For example, deg10step at y 244 with
        // height 17 covers rows 244 to 260, and autoupdate starts at 260, so they share one row.
        QVERIFY2(common.isEmpty() || common.height() == 1 || common.width() == 1,
                 qPrintable(name(controls[i]) + " / " + name(controls[k])));
      }
    }
  }

  // deg10step starts checked, so the first click unchecks it and the up arrow steps by 1 (180 to
  // 181). Checking it again steps by 10 from the current value, giving 191 rather than a rounded
  // 190.
  void rotate_step_follows_10_degree_box() {
    auto* rotate = control<SpinEditWidget>("rotate");
    control<QCheckBox>("deg10step")->click();
    arrow(rotate, Qt::UpArrow)->click();
    QCOMPARE(rotate->text(), QStringLiteral("181"));
    control<QCheckBox>("deg10step")->click();
    arrow(rotate, Qt::UpArrow)->click();
    QCOMPARE(rotate->text(), QStringLiteral("191"));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
  }

  // The follower stands on lift_table[10 x (180 + turn)] with the turn the
  // negative of (rotate - 180): 10 mm at the peak, 7.5 mm 10 degrees away.
  void auto_update_recalculates_on_every_turn() {
    control<QPlainTextEdit>("inputdata")->setPlainText(parabola_lift());
    auto* rotate = control<SpinEditWidget>("rotate");
    auto* lift = control<QLineEdit>("liftedit");
    control<QPushButton>("calculate_lobe")->click();
    // At rotate 180 the follower sits on the parabola's peak. The lift is shown with four decimals
    // and the comma separator set at start.
    QCOMPARE(lift->text(), QStringLiteral("10,0000"));

    // surface_revision changes whenever the core redraws its surface, so comparing it shows
    // whether a redraw happened.
    unsigned long before = veltrano::surface_revision;
    // With autoupdate checked by default, the arrow alone recalculates. With the default 10-degree
    // step it lands on 190, which is 10 degrees off the peak, so the lift is 7.5.
    arrow(rotate, Qt::UpArrow)->click();  // 190
    QVERIFY(veltrano::surface_revision != before);
    QCOMPARE(lift->text(), QStringLiteral("7,5000"));
    rotate->setText("180");  // typed text counts as well
    QCOMPARE(lift->text(), QStringLiteral("10,0000"));

    // Unchecking autoupdate stops recalculation on turns. Stepping to 170 leaves both the revision
    // and the lift as they were until calculate_lobe is pressed, and then 170 gives 7.5 again
    // because the parabola is symmetric.
    control<QCheckBox>("autoupdate")->click();
    before = veltrano::surface_revision;
    arrow(rotate, Qt::DownArrow)->click();  // 170
    QCOMPARE(veltrano::surface_revision, before);
    QCOMPARE(lift->text(), QStringLiteral("10,0000"));
    control<QPushButton>("calculate_lobe")->click();
    QCOMPARE(lift->text(), QStringLiteral("7,5000"));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
  }

  // Items 2 and 3 set X_move to 200, and items 1 and 4 set it to 375. Item 0 is not clicked here.
  void follower_kind_sets_x_offset_only() {
    auto* group = window->type_select_items;
    auto* x_move = control<SpinEditWidget>("X_move");
    control<QPlainTextEdit>("inputdata")->setPlainText("0\n5\n0");
    const unsigned long revision = veltrano::surface_revision;
    struct Row { int item; const char* typed; const char* x; };
    const Row rows[] = {
        {2, nullptr, "200"}, {4, nullptr, "375"}, {3, nullptr, "200"}, {1, nullptr, "375"},
        {1, "123", "375"},  // a typed value is overwritten by the next click
        {3, "-50", "200"},
    };
    for (const Row& r : rows) {
      if (r.typed) x_move->setText(r.typed);
      group->button(r.item)->click();
      QCOMPARE(group->checkedId(), r.item);
      QCOMPARE(x_move->text(), QString::fromLatin1(r.x));
    }
    // Choosing a follower kind neither redraws the surface nor fills the lift field, even with
    // data in the memo and autoupdate on.
    QCOMPARE(veltrano::surface_revision, revision);
    QVERIFY(control<QLineEdit>("liftedit")->text().isEmpty());
    QVERIFY(errors.isEmpty());
  }

  void inch_conversion() {
    struct Row { const char* lines; const char* expected; const char* error; };
    // Each value is multiplied by 25.4: 0.1 gives 2.54. Results go back into the memo with '.',
    // not with the comma used in the result fields.
    const Row rows[] = {
        {"0\n0.1\n1", "0\n2.54\n25.4", nullptr},
        {"", "", nullptr},
        {"1\nabc\n2", "1\nabc\n2", "'abc' is not a valid floating point value."},
    };
    auto* memo = control<QPlainTextEdit>("inputdata");
    for (const Row& r : rows) {
      errors.clear();
      memo->setPlainText(r.lines);
      control<QPushButton>("convert_inch_button")->click();
      QCOMPARE(memo->toPlainText(), QString::fromLatin1(r.expected));
      QCOMPARE(errors, r.error ? QStringList{r.error} : QStringList{});
    }
  }

  void divider_choice_in_result_fields() {
    control<QPlainTextEdit>("inputdata")->setPlainText("0\n6\n12.3456\n6\n0");
    auto* lift = control<QLineEdit>("liftedit");
    control<QPushButton>("calculate_lobe")->click();
    QCOMPARE(lift->text(), QStringLiteral("12,3456"));
    // Selecting Dot (button 1) changes only later output. The lift already shown keeps its comma
    // until the next calculation.
    window->dividersign_items->button(1)->click();
    QCOMPARE(lift->text(), QStringLiteral("12,3456"));  // shown texts stay as they are
    control<QPushButton>("calculate_lobe")->click();
    QCOMPARE(lift->text(), QStringLiteral("12.3456"));
    window->dividersign_items->button(0)->click();
    control<QPushButton>("calculate_lobe")->click();
    QCOMPARE(lift->text(), QStringLiteral("12,3456"));
    QVERIFY(errors.isEmpty());
  }

  void generate_pass_clears_lists_first_and_resets_flags() {
    auto* raw = control<QPlainTextEdit>("XYcoordinates");
    auto* corrected = control<QPlainTextEdit>("XYequalcoordinates");
    auto* lines = control<QLineEdit>("calclines");
    // Both boxes are checked so that the flags would be set, which makes the check that they are
    // reset meaningful.
    control<QCheckBox>("addZcoord")->click();
    control<QCheckBox>("adddegreenumbers")->click();

    // A pass that stops at a bad line.
    raw->setPlainText("old raw");
    corrected->setPlainText("old corrected");
    lines->setText("99");
    control<QPlainTextEdit>("inputdata")->setPlainText("1\nbad\n2");
    // The lists and the line count are emptied before parsing, so the old text is gone even though
    // the pass stops at 'bad'.
    control<QPushButton>("genXYcoord")->click();
    QCOMPARE(errors, QStringList{"'bad' is not a valid floating point value."});
    QVERIFY(raw->toPlainText().isEmpty());
    QVERIFY(corrected->toPlainText().isEmpty());
    QVERIFY(lines->text().isEmpty());
    // The four core flags sum to 0 after a failed pass as well as after a full one, so each pass
    // resets them whichever way it ends.
    QCOMPARE(veltrano::generate_mode + veltrano::add_degree_numbers + veltrano::add_z +
                 veltrano::radius_values,
             0);

    // A whole pass with raw spacing: one raw line per 0.1 degree, counted in
    // "Lines calculated", and no corrected list.
    errors.clear();
    // Button 3 selects raw, unequal degree spacing.
    window->XYspacing_items->button(3)->click();
    control<QPlainTextEdit>("inputdata")->setPlainText(parabola_lift());
    control<QPushButton>("genXYcoord")->click();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    // 360 degrees at 0.1 degree each give 3600 lines, although the input holds only 401 samples.
    QCOMPARE(memo_lines(raw).size(), 3600);
    QVERIFY(corrected->toPlainText().isEmpty());
    QCOMPARE(lines->text(), QStringLiteral("3600"));
    QCOMPARE(veltrano::generate_mode + veltrano::add_degree_numbers + veltrano::add_z +
                 veltrano::radius_values,
             0);

    // XYclear empties both lists and the line count.
    control<QPushButton>("XYclear")->click();
    QVERIFY(raw->toPlainText().isEmpty() && corrected->toPlainText().isEmpty());
    QVERIFY(lines->text().isEmpty());
  }

  void error_text_ends_in_full_stop() {
    struct Row { const char* message; const char* shown; };
    const Row rows[] = {{"Floating point overflow", "Floating point overflow."},
                        {"Ends here.", "Ends here."}};
    for (const Row& r : rows) {
      errors.clear();
      // run calls the callable, catches the core error and passes its message to the sink. It adds
      // a full stop only when the message lacks one, so "Ends here." is not doubled.
      ControlSync::instance().run([&r] { throw veltrano::Error(r.message); });
      QCOMPARE(errors, QStringList{r.shown});
    }
  }

  void clear_data_empties_memo() {
    auto* memo = control<QPlainTextEdit>("inputdata");
    memo->setPlainText("1\n2\n3");
    control<QPushButton>("cleardata")->click();
    QVERIFY(memo->toPlainText().isEmpty());
    // The core's copy of the memo is emptied along with the widget.
    QCOMPARE(veltrano::form1.inputdata.count(), 0);
  }

  void load_data_line_ends() {
    QTemporaryDir dir;
    struct Row { const char* name; QByteArray bytes; };
    // Covers CRLF with a final line end, LF without one, and bare CR. Each must give the same
    // three lines, and a final line end must add no empty line.
    const Row rows[] = {
        {"crlf.txt", "1.5\r\n2\r\n3\r\n"},
        {"lf.txt", "1.5\n2\n3"},
        {"cr.txt", "1.5\r2\r3\r"},
    };
    auto* memo = control<QPlainTextEdit>("inputdata");
    for (const Row& r : rows) {
      const QString path = dir.filePath(r.name);
      QVERIFY(write_file(path, r.bytes));
      memo->setPlainText("old");
      // The answer checks that the click opened a file dialog with the text-file filter, picks the
      // path and accepts it, so the load goes through the real button.
      with_modal([this] { control<QPushButton>("loaddatabutton")->click(); },
                 [path](QWidget* modal) {
                   auto* dialog = qobject_cast<QFileDialog*>(modal);
                   QVERIFY(dialog);
                   QCOMPARE(dialog->nameFilters(), QStringList{"Cam Text Files (*.txt)"});
                   dialog->selectFile(path);
                   static_cast<QDialog*>(dialog)->accept();  // public there
                 });
      QCOMPARE(memo_lines(memo), (QStringList{"1.5", "2", "3"}));
      // The core's copy holds the same three lines as the memo.
      QCOMPARE(veltrano::form1.inputdata.count(), 3);
    }
    QVERIFY(errors.isEmpty());
  }

  void load_data_cancel_and_missing_file() {
    auto* memo = control<QPlainTextEdit>("inputdata");
    memo->setPlainText("7\n8");
    with_modal([this] { control<QPushButton>("loaddatabutton")->click(); },
               [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QCOMPARE(memo->toPlainText(), QStringLiteral("7\n8"));
    QVERIFY(errors.isEmpty());

    QTemporaryDir dir;
    for (const QString& missing :
         {dir.filePath("gone.txt"), dir.filePath("no/such/folder/gone.txt")}) {
      errors.clear();
      // Calls the loader directly, skipping the dialog. A missing file and a missing folder give
      // the same message, and the memo and its two core lines stay as they were.
      window->load_lift_data(missing);
      QCOMPARE(errors, QStringList{"Cannot open file " + missing + "."});
      QCOMPARE(memo->toPlainText(), QStringLiteral("7\n8"));
      QCOMPARE(veltrano::form1.inputdata.count(), 2);
    }
  }

  // Binary and oversized files are refused at once, before they are read
  // whole, and the memo keeps its lines.
  void load_data_refuses_binary_and_huge_files() {
    QTemporaryDir dir;
    // A fixed seed makes the 1 MiB of random bytes identical on every run.
    std::mt19937 random(20240);
    QByteArray junk(1 << 20, '\0');
    for (char& c : junk) c = static_cast<char>(random() & 0xFF);
    const QString binary = dir.filePath("junk.txt");
    QVERIFY(write_file(binary, junk));
    const QString sparse = dir.filePath("huge.txt");
    QVERIFY(write_file(sparse, {}));
    // The empty file is resized to 300 MiB (300 << 20), well over the 4 MiB named in the message,
    // without the test writing that much data.
    QVERIFY(QFile::resize(sparse, qint64{300} << 20));
    struct Row { QString path, message; };
    const Row rows[] = {
        {binary, "'" + binary + "' is not a text file."},
        {sparse, "'" + sparse + "' is too large for a lift table (more than 4 MiB)."}};
    auto* memo = control<QPlainTextEdit>("inputdata");
    for (const Row& r : rows) {
      errors.clear();
      memo->setPlainText("7\n8");
      QElapsedTimer clock;
      clock.start();
      window->load_lift_data(r.path);
      // The 2-second limit makes the refusal come from a check made before the file is read whole.
      QVERIFY2(clock.elapsed() < 2000, qPrintable(r.path));
      QCOMPARE(errors, QStringList{r.message});
      QCOMPARE(memo->toPlainText(), QStringLiteral("7\n8"));
      QCOMPARE(veltrano::form1.inputdata.count(), 2);
    }
  }

  // Text that is no lift table loads without crash or hang; the calculation
  // then refuses it with a message.
  void load_data_many_lines() {
    QTemporaryDir dir;
    QByteArray many;
    // 100000 lines of single digits 0 to 6, each ending in CRLF, which is plain text but not a
    // usable lift table.
    for (int i = 0; i < 100000; ++i) many += QByteArray::number(i % 7) + "\r\n";
    const QString path = dir.filePath("many.txt");
    QVERIFY(write_file(path, many));
    QElapsedTimer clock;
    clock.start();
    window->load_lift_data(path);
    QVERIFY(errors.isEmpty());
    QCOMPARE(veltrano::form1.inputdata.count(), 100000);
    // Both the core's copy and the memo's block count must reach all 100000 lines, so nothing is
    // cut off while loading.
    QCOMPARE(control<QPlainTextEdit>("inputdata")->blockCount(), 100000);
    control<QPushButton>("calculate_lobe")->click();
    // The calculation refuses the data with exactly one message, and loading plus calculating must
    // take under 20 seconds.
    QCOMPARE(errors.size(), 1);
    QVERIFY(clock.elapsed() < 20000);
  }

  void setup_buttons_open_their_dialogs() {
    struct Row { const char* button; const char* dialog; };
    // The setup buttons must open the dialogs passed to set_setup_dialogs: flat to TForm4, roller
    // to TForm5, finger A to TForm2 and finger B to TForm3.
    const Row rows[] = {{"flat_follower_setup", "TForm4"},
                        {"roller_follower_setup", "TForm5"},
                        {"finger_follower_A_setup", "TForm2"},
                        {"finger_follower_B_setup", "TForm3"}};
    for (const Row& r : rows) {
      QString shown;
      with_modal([&] { control<QPushButton>(r.button)->click(); },
                 [&shown](QWidget* modal) {
                   // Compares the dialog's class name, then closes it with reject so the next
                   // button can be tested.
                   shown = modal->metaObject()->className();
                   QVERIFY(modal->isModal());
                   qobject_cast<QDialog*>(modal)->reject();
                 });
      QCOMPARE(shown, QString::fromLatin1(r.dialog));
    }
  }

  // The surface widget paints the core's buffer itself, afresh on every paint:
  // all black at start; after a calculation the red base circle (radius 14 mm
  // at zoom 10, so 140 pixels above the centre at 375, 400, where the lobe
  // does not reach) and the white contour (at the base radius on the
  // opposite side of the lobe).
  void surface_shows_the_buffer() {
    auto* view = control<SurfaceView>("pbox1");
    // The view's image uses the core's surface_pixels memory directly, not a copy, so a grab shows
    // what the core last drew.
    QCOMPARE(view->image().constBits(), reinterpret_cast<const uchar*>(veltrano::surface_pixels));
    // The grab is converted to RGB32 so that it compares with an image in the same format.
    QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage black(750, 750, QImage::Format_RGB32);
    black.fill(Qt::black);
    QCOMPARE(shown, black);

    control<QPlainTextEdit>("inputdata")->setPlainText(parabola_lift());
    control<QPushButton>("calculate_lobe")->click();
    shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, view->image());
    // 140 pixels above the centre gives y = 400 - 140 = 260, where the red base circle must be.
    QCOMPARE(shown.pixel(375, 260), qRgb(255, 0, 0));
    // On the opposite side of the lobe, y = 400 + 140 = 540, the white contour must lie on the
    // base circle.
    QCOMPARE(shown.pixel(375, 540), qRgb(255, 255, 255));
  }

  void decimal_separator_from_locale() {
    struct Row { QLocale locale; char separator; };
    const Row rows[] = {{QLocale(QLocale::German, QLocale::Germany), ','},
                        {QLocale(QLocale::English, QLocale::UnitedStates), '.'},
                        {QLocale(QLocale::Arabic, QLocale::Egypt), '.'}};  // not ASCII
    // A locale whose decimal character is not plain ASCII falls back to '.'.
    for (const Row& r : rows) QCOMPARE(decimal_separator_of(r.locale), r.separator);
  }
};

// QTEST_MAIN creates the QApplication and runs the private slots in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
