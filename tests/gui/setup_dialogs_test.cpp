// SPDX-License-Identifier: GPL-3.0-or-later
// The four follower setup dialogs on the offscreen platform: what they show,
// what OK and the close box store, the fields' notation and steps, and the
// layout of fields, labels and pictures.
//
// Set VELTRANO_DIALOG_SHOTS to a directory to have every dialog saved there as
// a PNG while the tests run.

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <map>
#include <memory>

#include "app/control_sync.h"
#include "app/handlers.h"
#include "app/spin_edit_widget.h"
#include "base/numbers.h"
#include "dialogs/Flatfollower.h"
#include "dialogs/Followerdata.h"
#include "dialogs/Followerdata_b.h"
#include "dialogs/Rollerfollower.h"
#include "model/controls.h"
#include "model/follower_params.h"

namespace {

// All four dialogs, built after the state they bind to was reset.
struct Dialogs {
  // Held by value, so all four dialogs are destroyed with the Dialogs object; start() drops the
  // old set before it resets state and builds a new one.
  TForm2 finger_a;
  TForm3 finger_b;
  TForm4 flat;
  TForm5 roller;

  // Maps the names used in the data rows to the four members through their common base; d["flat"]
  // gives &flat. The map is rebuilt on each call. An unknown name calls qFatal, which ends the
  // whole run rather than failing one test.
  SetupDialog* operator[](const QString& name) {
    const std::map<QString, SetupDialog*> by_name = {
        {"finger_a", &finger_a}, {"finger_b", &finger_b}, {"flat", &flat}, {"roller", &roller}};
    auto it = by_name.find(name);
    if (it == by_name.end()) qFatal("no dialog %s", qPrintable(name));
    return it->second;
  }
};

// findChild searches all descendants by object name, not only direct children, and returns the
// first match. A missing field aborts the run, as in operator[].
SpinEditWidget* field_of(SetupDialog* dialog, const QString& name) {
  auto* w = dialog->findChild<SpinEditWidget*>(name);
  if (!w) qFatal("no field %s", qPrintable(name));
  return w;
}

// `text` with its '.' as the system's decimal separator.
QString local(QString text) { return text.replace('.', QChar(veltrano::system_decimal_separator)); }

// Replaces the field's text by typing, as a user would.
void type(SpinEditWidget* w, const QString& text) {
  // Selecting all and then pressing Backspace empties the field before typing. This matters when
  // text is empty: keyClicks then types nothing, and only the Backspace leaves the field empty.
  w->lineEdit()->selectAll();
  QTest::keyClick(w->lineEdit(), Qt::Key_Backspace);
  QTest::keyClicks(w->lineEdit(), text);
}

// Clicks OK with the mouse, so the dialog goes through its own button handling rather than a
// direct accept().
void confirm(SetupDialog* dialog) { QTest::mouseClick(dialog->ok_button(), Qt::LeftButton); }

}  // namespace

// Before each test and each data row, init starts from the '.' separator. cleanup fails the test
// if the error sink caught any message.
class SetupDialogsTest : public QObject {
  Q_OBJECT

 private:
  // Filled by the sink installed in initTestCase; cleared in init and required empty in cleanup.
  QStringList errors_;
  // Replaced on every start(); tests that need another separator call start() again, which
  // discards the set built by init.
  std::unique_ptr<Dialogs> dialogs_;

  // Start state with the given system separator, and fresh dialogs.
  Dialogs& start(char separator = '.') {
    // The old dialogs go first, while the state they are bound to still exists. The separator is
    // set after reset_all and before reset_controls and the dialog constructors, so anything they
    // derive from it uses the chosen character.
    dialogs_.reset();
    veltrano::reset_all();
    veltrano::system_decimal_separator = separator;
    veltrano::reset_controls();
    dialogs_ = std::make_unique<Dialogs>();
    return *dialogs_;
  }

 private slots:
  // Runs once for the whole test run. The lambda captures this, which outlives every test.
  void initTestCase() {
    ControlSync::instance().set_error_sink([this](const QString& e) { errors_ << e; });
  }
  // Runs before each test function and before each of its data rows.
  void init() {
    errors_.clear();
    start();
  }
  // The dialogs are destroyed before the check, so errors raised while they close still fail this
  // test.
  void cleanup() {
    dialogs_.reset();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  }

  // showsDefaults runs once per row, with '.' and then with ','.
  void showsDefaults_data() {
    QTest::addColumn<char>("separator");
    QTest::newRow("point") << '.';
    QTest::newRow("comma") << ',';
  }
  void showsDefaults() {
    QFETCH(char, separator);
    // Rebuilds everything with the row's separator, replacing the dialogs init made with '.'.
    Dialogs& d = start(separator);
    // Every base circle starts at 28. The finger dialogs show one decimal and the flat and roller
    // dialogs show two, so the same value appears as "28.0" and "28.00".
    const std::map<QString, std::vector<std::pair<QString, QString>>> expected = {
        {"finger_a",
         {{"F2_basecircle", "28.0"},
          {"F2_rollerdiameter", "44.0"},
          {"F2_camcenter_hinge", "32.0"},
          {"F2_rollercenter_hinge", "20.0"},
          {"F2_valvepoint_hinge", "22.0"}}},
        {"finger_b",
         {{"F3_basecircle", "28.0"},
          {"F3_rollerdiameter", "44.0"},
          {"F3_camcenter_hinge", "32.0"},
          {"F3_rollercenter_hinge", "20.0"},
          {"F3_valvepoint_hinge", "22.0"}}},
        {"flat",
         {{"F4_basecircle", "28.00"}, {"F4_flatfollower", "30.00"}, {"F4_rockerratio", "1.00"}}},
        {"roller",
         {{"F5_basecircle", "28.00"},
          {"F5_rollerdiameter", "20.00"},
          {"F5_rockerratio", "1.00"},
          {"follower_offset", "0.00"}}},
    };
    // Each dialog is shown, checked and closed in turn. In the comma row, local turns "28.0" into
    // "28,0" before the comparison.
    for (const auto& [name, fields] : expected) {
      SetupDialog* dialog = d[name];
      dialog->show();
      for (const auto& [field_name, text] : fields)
        QCOMPARE(field_of(dialog, field_name)->text(), local(text));
      dialog->close();
    }
  }

  // A value confirmed in one dialog is what its sibling shows next; the
  // other pair of dialogs keeps its own value.
  void confirmedValueShowsInSibling_data() {
    // A row names the dialog and field to type into and the text to type. It then names the
    // sibling field and the text it must show, and a third field that must keep its default.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("source_field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sibling");
    QTest::addColumn<QString>("sibling_field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("other_field");
    QTest::addColumn<QString>("other_shown");
    // Flat and roller share the base circle: 32 typed in flat shows as "32.00" in roller, while
    // finger A still shows "28.0".
    QTest::newRow("flat base circle") << "flat"
                                      << "F4_basecircle"
                                      << "32"
                                      << "roller"
                                      << "F5_basecircle"
                                      << "32.00"
                                      << "finger_a"
                                      << "F2_basecircle"
                                      << "28.0";
    // Here the other field is in the sibling dialog itself: changing the rocker ratio leaves the
    // flat follower at "30.00".
    QTest::newRow("roller rocker ratio") << "roller"
                                         << "F5_rockerratio"
                                         << "1.5"
                                         << "flat"
                                         << "F4_rockerratio"
                                         << "1.50"
                                         << "flat"
                                         << "F4_flatfollower"
                                         << "30.00";
    // The other field is in the source dialog. Confirming a hinge distance leaves the base circle
    // of the same dialog unchanged.
    QTest::newRow("finger B hinge distance") << "finger_b"
                                             << "F3_camcenter_hinge"
                                             << "35.5"
                                             << "finger_a"
                                             << "F2_camcenter_hinge"
                                             << "35.5"
                                             << "finger_b"
                                             << "F3_basecircle"
                                             << "28.0";
    // The finger pair shares its base circle separately from the flat and roller pair, so flat
    // keeps "28.00".
    QTest::newRow("finger A base circle") << "finger_a"
                                          << "F2_basecircle"
                                          << "26"
                                          << "finger_b"
                                          << "F3_basecircle"
                                          << "26.0"
                                          << "flat"
                                          << "F4_basecircle"
                                          << "28.00";
  }
  void confirmedValueShowsInSibling() {
    QFETCH(QString, source);
    QFETCH(QString, source_field);
    QFETCH(QString, typed);
    QFETCH(QString, sibling);
    QFETCH(QString, sibling_field);
    QFETCH(QString, shown);
    QFETCH(QString, other);
    QFETCH(QString, other_field);
    QFETCH(QString, other_shown);
    // Uses the '.' set from init, so the typed texts need no conversion with local.
    Dialogs& d = *dialogs_;
    d[source]->show();
    type(field_of(d[source], source_field), typed);
    confirm(d[source]);
    // OK both hides the dialog and sets its result to Accepted.
    QVERIFY(!d[source]->isVisible());
    QCOMPARE(d[source]->result(), int(QDialog::Accepted));

    d[sibling]->show();
    QCOMPARE(field_of(d[sibling], sibling_field)->text(), shown);
    d[sibling]->close();
    // This dialog is left open; cleanup destroys it.
    d[other]->show();
    QCOMPARE(field_of(d[other], other_field)->text(), other_shown);
  }

  void closeBoxStoresNothing_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::newRow("finger A") << "finger_a"
                              << "F2_camcenter_hinge"
                              << "32.0";
    QTest::newRow("finger B") << "finger_b"
                              << "F3_valvepoint_hinge"
                              << "22.0";
    QTest::newRow("flat") << "flat"
                          << "F4_flatfollower"
                          << "30.00";
    QTest::newRow("roller") << "roller"
                            << "F5_rollerdiameter"
                            << "20.00";
  }
  // Each row types "2.5" into one field and leaves with close() instead of OK. Result Rejected is
  // the close-box path.
  void closeBoxStoresNothing() {
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    Dialogs& d = *dialogs_;
    d[dialog]->show();
    type(field_of(d[dialog], field), "2.5");
    d[dialog]->close();
    QCOMPARE(d[dialog]->result(), int(QDialog::Rejected));
    // All four stored values are checked in every row, one per row's field, so an edit in one
    // dialog leaking into another's value is caught too.
    QCOMPARE(veltrano::ff_camcenter_hinge, 32.0);
    QCOMPARE(veltrano::ff_valvepoint_hinge, 22.0);
    QCOMPARE(veltrano::flatfollower, 30.0);
    QCOMPARE(veltrano::rollerdiameter, 20.0);
    // Reopened, the field shows the stored default again, not the discarded "2.5".
    d[dialog]->show();
    QCOMPARE(field_of(d[dialog], field)->text(), shown);
  }

  // A typed value is stored as typed; shown again it is rounded to the
  // field's decimals (half-way up), and an unchanged OK stores that.
  void typedDecimalsAreStoredAsTyped_data() {
    QTest::addColumn<char>("separator");
    QTest::newRow("point") << '.';
    QTest::newRow("comma") << ',';
  }
  void typedDecimalsAreStoredAsTyped() {
    QFETCH(char, separator);
    Dialogs& d = start(separator);
    d.finger_a.show();
    // Typed as "28.25" or "28,25", depending on the row.
    type(d.finger_a.F2_basecircle, local("28.25"));
    confirm(&d.finger_a);
    // Stored exactly as typed, not rounded to the field's one decimal.
    QCOMPARE(veltrano::ff_basecircle, 28.25);

    d.finger_a.show();
    // With one decimal, 28.25 is shown as 28.3: the half-way case goes up.
    QCOMPARE(d.finger_a.F2_basecircle->text(), local("28.3"));
    confirm(&d.finger_a);
    // OK with the text untouched stores the shown 28.3, so the value comes from the text and not
    // from the earlier stored number.
    QCOMPARE(veltrano::ff_basecircle, 28.3);
    d.finger_b.show();
    // The finger B sibling picks up the rounded value that OK stored.
    QCOMPARE(d.finger_b.F3_basecircle->text(), local("28.3"));
  }

  // Nothing is checked: a rocker ratio that is no number is stored as 0.
  void unreadableRockerRatioStoresZero_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::newRow("roller, emptied") << "roller"
                                     << "F5_rockerratio"
                                     << "";
    QTest::newRow("flat, emptied") << "flat"
                                   << "F4_rockerratio"
                                   << "";
    QTest::newRow("roller, letters") << "roller"
                                     << "F5_rockerratio"
                                     << "x1";
  }
  // Covers both dialogs that edit the shared rocker ratio, plus an emptied field and a field with
  // letters.
  void unreadableRockerRatioStoresZero() {
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    Dialogs& d = *dialogs_;
    d[dialog]->show();
    type(field_of(d[dialog], field), typed);
    // The field keeps whatever was typed, including nothing; no validator rejects or rewrites it.
    QCOMPARE(field_of(d[dialog], field)->text(), typed);
    confirm(d[dialog]);
    // Either dialog writes the same shared value, so one comparison serves all rows.
    QCOMPARE(veltrano::rockerratio, 0.0);
    // OK still closes the dialog even though the text could not be read.
    QVERIFY(!d[dialog]->isVisible());
  }

  // The offset is read from its field by every calculation: typed and the
  // dialog closed without OK, it counts all the same, and showing the dialog
  // again keeps it.
  void followerOffsetCountsWithoutOk() {
    Dialogs& d = *dialogs_;
    d.roller.show();
    type(d.roller.follower_offset, "1.5");
    d.roller.close();
    // run is given an empty job, so only what run does around its job can bring the field's text
    // into form5.
    QVERIFY(ControlSync::instance().run([] {}));
    // The offset reached form5 although the dialog was closed without OK.
    QCOMPARE(veltrano::form5.follower_offset.value(), 1.5);

    d.roller.show();
    // The typed "1.5" survives showing the dialog again; it is not re-formatted to the "0.00"
    // style of the default.
    QCOMPARE(d.roller.follower_offset->text(), QString("1.5"));
    confirm(&d.roller);
    QCOMPARE(veltrano::form5.follower_offset.value(), 1.5);
  }

  // One arrow step up and one down from the default, in the field's notation.
  void decimalsAndSteps_data() {
    // Each row gives the text after one Up press and after one press below the default. This pins
    // both the step and the number of decimals.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    // Finger fields step by 0.5 and show one decimal.
    QTest::newRow("F2_basecircle") << "finger_a"
                                   << "F2_basecircle"
                                   << "28.5"
                                   << "27.5";
    QTest::newRow("F2_rollerdiameter") << "finger_a"
                                       << "F2_rollerdiameter"
                                       << "44.5"
                                       << "43.5";
    QTest::newRow("F2_camcenter_hinge") << "finger_a"
                                        << "F2_camcenter_hinge"
                                        << "32.5"
                                        << "31.5";
    QTest::newRow("F2_rollercenter_hinge") << "finger_a"
                                           << "F2_rollercenter_hinge"
                                           << "20.5"
                                           << "19.5";
    QTest::newRow("F2_valvepoint_hinge") << "finger_a"
                                         << "F2_valvepoint_hinge"
                                         << "22.5"
                                         << "21.5";
    QTest::newRow("F3_basecircle") << "finger_b"
                                   << "F3_basecircle"
                                   << "28.5"
                                   << "27.5";
    QTest::newRow("F3_rollerdiameter") << "finger_b"
                                       << "F3_rollerdiameter"
                                       << "44.5"
                                       << "43.5";
    QTest::newRow("F3_camcenter_hinge") << "finger_b"
                                        << "F3_camcenter_hinge"
                                        << "32.5"
                                        << "31.5";
    QTest::newRow("F3_rollercenter_hinge") << "finger_b"
                                           << "F3_rollercenter_hinge"
                                           << "20.5"
                                           << "19.5";
    QTest::newRow("F3_valvepoint_hinge") << "finger_b"
                                         << "F3_valvepoint_hinge"
                                         << "22.5"
                                         << "21.5";
    // Rocker ratios step by 0.05: 1.00 becomes 1.05 or 0.95.
    QTest::newRow("F4_rockerratio") << "flat"
                                    << "F4_rockerratio"
                                    << "1.05"
                                    << "0.95";
    QTest::newRow("F4_flatfollower") << "flat"
                                     << "F4_flatfollower"
                                     << "30.50"
                                     << "29.50";
    QTest::newRow("F4_basecircle") << "flat"
                                   << "F4_basecircle"
                                   << "28.50"
                                   << "27.50";
    QTest::newRow("F5_rockerratio") << "roller"
                                    << "F5_rockerratio"
                                    << "1.05"
                                    << "0.95";
    // The offset steps by 1 from 0.00 and may go negative, to -1.00.
    QTest::newRow("follower_offset") << "roller"
                                     << "follower_offset"
                                     << "1.00"
                                     << "-1.00";
    QTest::newRow("F5_rollerdiameter") << "roller"
                                       << "F5_rollerdiameter"
                                       << "20.50"
                                       << "19.50";
    // The roller base circle steps by 1, unlike the 0.5 of the other length fields.
    QTest::newRow("F5_basecircle") << "roller"
                                   << "F5_basecircle"
                                   << "29.00"
                                   << "27.00";
  }
  void decimalsAndSteps() {
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, up);
    QFETCH(QString, down);
    Dialogs& d = *dialogs_;
    d[dialog]->show();
    SpinEditWidget* w = field_of(d[dialog], field);
    // One Up moves the field a step above the default.
    QTest::keyClick(w->lineEdit(), Qt::Key_Up);
    QCOMPARE(w->text(), up);
    // Two Downs undo the Up and then go one step below the default, so down is the default minus
    // one step.
    QTest::keyClick(w->lineEdit(), Qt::Key_Down);
    QTest::keyClick(w->lineEdit(), Qt::Key_Down);
    QCOMPARE(w->text(), down);
  }

  // Every control lies inside its dialog, no two overlap, and every label's
  // text fits before whatever stands to its right.
  void layoutFits() {
    // Checks each dialog in turn, with the default texts shown.
    for (const QString name : {"finger_a", "finger_b", "flat", "roller"}) {
      SetupDialog* dialog = (*dialogs_)[name];
      dialog->show();
      QList<QWidget*> controls;
      // Only direct children take part, so widgets nested inside another control are not measured
      // separately.
      for (auto* w : dialog->findChildren<SpinEditWidget*>(Qt::FindDirectChildrenOnly))
        controls << w;
      for (auto* w : dialog->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) controls << w;
      // The OK button is checked too, though it is neither a field nor a label.
      controls << dialog->ok_button();
      for (QWidget* w : controls) {
        const QString what =
            name + ": " +
            (w->objectName().isEmpty() ? qobject_cast<QLabel*>(w)->text() : w->objectName());
        // A child's geometry is in the dialog's coordinates, which are also those of rect(), so
        // containment means fully inside the dialog.
        QVERIFY2(dialog->rect().contains(w->geometry()), qPrintable(what));
        // The room starts as the distance from the control's left edge to the dialog's right edge.
        int room = dialog->width() - w->x();
        for (QWidget* other : controls) {
          if (other == w) continue;
          // Rows overlap when the vertical spans intersect. The comparisons are strict, so
          // controls that only touch edges are not in the same row.
          const bool same_row =
              other->y() < w->y() + w->height() && w->y() < other->y() + other->height();
          // Any control on the same row that starts at or after this one limits the room. For
          // example, a label at x 10 with a field at x 150 gets 140 px.
          if (same_row && other->x() >= w->x()) room = std::min(room, other->x() - w->x());
          // Overlap is checked only between non-labels; labels are checked by width alone.
          if (!qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(other))
            QVERIFY2(!w->geometry().intersects(other->geometry()), qPrintable(what));
        }
        // The label's preferred width must fit the room measured above.
        if (auto* label = qobject_cast<QLabel*>(w))
          QVERIFY2(label->sizeHint().width() <= room, qPrintable(QString("%1 needs %2 px, has %3")
                                                                     .arg(what)
                                                                     .arg(label->sizeHint().width())
                                                                     .arg(room)));
      }
    }
  }

  // Each picture is drawn, in black, green and grey.
  void picturesAreDrawn() {
    // When the variable is unset or empty, no pictures are saved.
    const QString shots = qEnvironmentVariable("VELTRANO_DIALOG_SHOTS");
    const std::map<QString, QString> files = {{"finger_a", "dialog-finger-a.png"},
                                              {"finger_b", "dialog-finger-b.png"},
                                              {"flat", "dialog-flat.png"},
                                              {"roller", "dialog-roller.png"}};
    for (const auto& [name, file] : files) {
      SetupDialog* dialog = (*dialogs_)[name];
      dialog->show();
      auto* picture = dialog->findChild<SchematicPicture*>();
      QVERIFY(picture);
      // grab renders the picture widget into a pixmap, which also works on the offscreen platform.
      const QImage image = picture->grab().toImage();
      int black = 0, green = 0, grey = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          const QColor c = image.pixelColor(x, y);
          // Black means all three channels are below 40.
          if (c.red() < 40 && c.green() < 40 && c.blue() < 40) ++black;
          // Green means green is more than 60 above both red and blue.
          if (c.green() > c.red() + 60 && c.green() > c.blue() + 60) ++green;
          // Grey needs three equal channels between 111 and 199, so white and black are not
          // counted as grey. A pixel may fall into none of the three counts.
          if (c.red() > 110 && c.red() < 200 && c.red() == c.green() && c.red() == c.blue()) ++grey;
        }
      }
      // The three thresholds require each colour to cover a sizeable area, not just a stray pixel
      // or two.
      QVERIFY2(
          black > 500 && green > 200 && grey > 200,
          qPrintable(
              QString("%1: black %2 green %3 grey %4").arg(name).arg(black).arg(green).arg(grey)));
      // The whole dialog is saved, not just its picture. Under QVERIFY, a failed write fails the
      // test.
      if (!shots.isEmpty()) QVERIFY(dialog->grab().save(QDir(shots).filePath(file)));
      dialog->close();
    }
  }
};

// QTEST_MAIN creates the application object and runs the private slots. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SetupDialogsTest)
#include "setup_dialogs_test.moc"
