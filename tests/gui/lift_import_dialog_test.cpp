// SPDX-License-Identifier: GPL-3.0-or-later
// "File", "Import lift table...": the dialog shows what it found in a table,
// OK puts the 0.1 degree lift into the lift memo in the system's decimal
// separator, Cancel and refusals change nothing.
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>
#include <QtTest>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>

#include "app/TForm1.h"
#include "app/control_sync.h"
#include "app/handlers.h"
#include "app/lift_import_dialog.h"
#include "app/lift_import_preview.h"
#include "base/numbers.h"
#include "app/spin_edit_widget.h"
#include "chart_view.h"
#include "model/controls.h"

namespace {

// A cycloidal lobe of 9 mm over 150 cam degrees centred at 170.
double lobe(double cam_deg) {
  const double u = (cam_deg - 95) / 150;
  if (u <= 0 || u >= 1) return 0;
  const double v = u <= 0.5 ? 2 * u : 2 - 2 * u;
  return 9 * (v - std::sin(2 * std::numbers::pi * v) / (2 * std::numbers::pi));
}

// The lobe from 60 to 280 cam degrees every cam degree, over crank degrees,
// in inches, with semicolons and decimal commas, as a rig might write it.
QByteArray crank_inch_table() {
  QByteArray text = "Crank angle;Valve lift [in]\r\n";
  for (int i = 0; i <= 220; ++i) {
    const double cam = 60 + i;
    text += QByteArray::number(2 * cam, 'f', 0) + ';' +
            QByteArray::number(lobe(cam) / 25.4, 'f', 7).replace('.', ',') + "\r\n";
  }
  return text;
}

bool write_file(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList memo_lines(const QPlainTextEdit* memo) {
  const QString text = memo->toPlainText();
  return text.isEmpty() ? QStringList() : text.split('\n');
}

// What the pointer reads on a chart at `deg`: each curve's name (with the
// angle of the point read, for marks) and value.
std::map<QString, double> readout(const charts::ChartView* view, double deg) {
  std::map<QString, double> values;
  static const QRegularExpression line("^(.+): (-?[0-9.]+) ");
  for (const QString& l : view->readout_text(deg).split('\n')) {
    const QRegularExpressionMatch m = line.match(l);
    if (m.hasMatch()) values[m.captured(1)] = m.captured(2).toDouble();
  }
  return values;
}

QString at(const char* name, int deg) {
  return QString::fromLatin1(name) + QStringLiteral(" at %1.0").arg(deg) + QChar(0x00B0);
}

}  // namespace

class LiftImportDialogTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> window;
  QStringList errors;
  QTemporaryDir dir;

  // Imports `path`, running `answer` on the dialog when one opens.
  void import(const QString& path, const std::function<void(LiftImportDialog*)>& answer) {
    QTimer::singleShot(0, [&answer] {
      if (auto* dialog = qobject_cast<LiftImportDialog*>(QApplication::activeModalWidget())) {
        answer(dialog);
        // A check that failed left it open.
        if (dialog->isVisible()) dialog->reject();
      }
    });
    window->import_lift_table(path);
    // Without a dialog the check above is still pending: let it run here.
    QCoreApplication::processEvents();
  }

 private slots:
  void initTestCase() {
    ControlSync::instance().set_error_sink([this](const QString& m) { errors << m; });
    QVERIFY(dir.isValid());
  }

  void init() {
    veltrano::reset_all();
    errors.clear();
    window = std::make_unique<TForm1>();
  }

  void cleanup() { window.reset(); }

  void import_item_comes_after_load_data_item() {
    const QList<QAction*> items = window->menu_bar->actions().first()->menu()->actions();
    QCOMPARE(items[0]->text(), QStringLiteral("Load data..."));
    QCOMPARE(items[1]->text(), QStringLiteral("Import lift table..."));
    QCOMPARE(items[1], window->import_lift_action);
  }

  void shows_what_it_found_and_ok_fills_the_memo() {
    for (char separator : {'.', ','}) {
      veltrano::system_decimal_separator = separator;
      const QString path = dir.filePath(QStringLiteral("crank.csv"));
      QVERIFY(write_file(path, crank_inch_table()));
      window->inputdata->setPlainText(QStringLiteral("1\n2"));
      import(path, [&](LiftImportDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Import lift table"));
        QVERIFY(d->first_lines->toPlainText().contains(QStringLiteral("1  Crank angle;Valve lift [in]")));
        QCOMPARE(d->layout_choice->currentText(), QStringLiteral("Angle and lift"));
        QCOMPARE(d->angle_column->value(), 1);
        QCOMPARE(d->lift_column->value(), 2);
        QCOMPARE(d->field_separator->currentText(), QStringLiteral("Semicolon"));
        QCOMPARE(d->decimal_mark->currentIndex(), 1);
        QCOMPARE(d->header_lines->value(), 1);
        QCOMPARE(d->angle_unit->currentText(), QStringLiteral("Crank degrees (halved)"));
        QCOMPARE(d->lift_unit->currentText(), QStringLiteral("Inches (times 25.4)"));
        QVERIFY(!d->conditioning->isChecked());
        QVERIFY(d->status->text().startsWith(QStringLiteral("221 points over 220 cam degrees: a lobe.")));
        // The chart reads the points and the 0.1 degree curve in cam
        // degrees and millimetres: the nearest point at the nose, and the
        // curve between two points.
        QVERIFY(!d->preview()->change_view());
        const auto nose = readout(d->preview()->lift_view(), 170.3);
        QCOMPARE(nose.size(), std::size_t{2});
        QVERIFY(std::abs(nose.at(at("points read", 170)) - 9) < 1e-4);
        const auto flank = readout(d->preview()->lift_view(), 120.43);
        QVERIFY(std::abs(flank.at(QStringLiteral("curve")) - lobe(120.4)) < 2e-4);
        QVERIFY(std::abs(flank.at(at("points read", 120)) - lobe(120)) < 1e-4);
        QVERIFY(d->buttons->button(QDialogButtonBox::Ok)->isEnabled());
        d->accept();
      });
      const QStringList lines = memo_lines(window->inputdata);
      QCOMPARE(lines.size(), 2201);
      double worst = 0;
      for (int k = 0; k < lines.size(); ++k) {
        const auto v = veltrano::parse_float(lines[k].toStdString(), separator);
        QVERIFY2(v.has_value(), qPrintable(lines[k]));
        worst = std::max(worst, std::abs(*v - lobe(60 + 0.1 * k)));
      }
      QVERIFY2(worst < 1e-4, qPrintable(QString::number(worst)));
      QCOMPARE(lines[1000].count(separator), 1);
      QVERIFY(errors.isEmpty());
    }
  }

  void cancel_changes_nothing() {
    const QString path = dir.filePath(QStringLiteral("cancel.csv"));
    QVERIFY(write_file(path, crank_inch_table()));
    window->inputdata->setPlainText(QStringLiteral("0\n1.5\n0"));
    import(path, [](LiftImportDialog* d) {
      d->conditioning->setChecked(true);
      d->reject();
    });
    QCOMPARE(window->inputdata->toPlainText(), QStringLiteral("0\n1.5\n0"));
  }

  void refusals_name_file_and_line_and_keep_ok_off() {
    const QString path = dir.filePath(QStringLiteral("repeated.csv"));
    QVERIFY(write_file(path, "angle,lift\n0,0\n1,0.5\n1,0.7\n2,1\n"));
    window->inputdata->setPlainText(QStringLiteral("7"));
    import(path, [&](LiftImportDialog* d) {
      QCOMPARE(d->status->text(),
               QStringLiteral("'") + path + QStringLiteral("', line 4: the angle '1' repeats the '1' of line 3."));
      QVERIFY(!d->buttons->button(QDialogButtonBox::Ok)->isEnabled());
      QVERIFY(d->values().empty());
      QVERIFY(!d->preview()->lift_view());
      // Read as one column instead, the same file is a table again.
      d->layout_choice->setCurrentIndex(0);
      QVERIFY(d->buttons->button(QDialogButtonBox::Ok)->isEnabled());
      d->reject();
    });
    QCOMPARE(window->inputdata->toPlainText(), QStringLiteral("7"));

    // Files "Load data" refuses are refused before any dialog opens.
    const QString nul = dir.filePath(QStringLiteral("nul.csv"));
    QVERIFY(write_file(nul, QByteArray("0,0\n1,\0\n", 8)));
    import(nul, [](LiftImportDialog* d) {
      QFAIL("no dialog for a file that is not text");
      d->reject();
    });
    QCOMPARE(errors, QStringList{QStringLiteral("'") + nul + QStringLiteral("' is not a text file.")});
    QCOMPARE(window->inputdata->toPlainText(), QStringLiteral("7"));
  }

  void conditioning_shows_how_far_points_move() {
    // A lobe read every degree with a fixed scatter of +-4 micrometres.
    QByteArray text;
    for (int deg = 0; deg < 360; ++deg)
      text += QByteArray::number(lobe(deg) + 0.004 * std::sin(deg * 2.3), 'f', 6) + '\n';
    const QString path = dir.filePath(QStringLiteral("noisy.txt"));
    QVERIFY(write_file(path, text));
    std::vector<double> plain, smoothed;
    import(path, [&](LiftImportDialog* d) {
      QCOMPARE(d->layout_choice->currentIndex(), 0);
      QCOMPARE(d->angle_step->text(), QStringLiteral("1.000"));
      plain = d->values();
      QVERIFY(d->change->text().isEmpty());
      d->conditioning->setChecked(true);
      QVERIFY(d->noise_estimated->isChecked());
      QVERIFY(d->noise_estimate->text().startsWith(QStringLiteral("The table's own noise, estimated: ")));
      QVERIFY(d->change->text().startsWith(QStringLiteral("Smoothing moves the points by at most ")));
      QVERIFY(d->change->text().contains(QStringLiteral("\u00b5m, RMS ")));
      // Both curves and the points in the lift chart; below it, the
      // smoothing takes the scatter off the points: where it is +-4
      // micrometres, the point moves back by nearly that much.
      const auto lifts = readout(d->preview()->lift_view(), 28);
      QCOMPARE(lifts.size(), std::size_t{3});
      QVERIFY(lifts.count(QStringLiteral("smoothed curve")));
      QVERIFY(std::abs(lifts.at(QStringLiteral("curve through the points read")) - 0.004) < 1e-4);
      charts::ChartView* moved = d->preview()->change_view();
      QVERIFY(moved && moved->isVisibleTo(d));
      for (int deg : {28, 43}) {
        const double expected = -4 * std::sin(deg * 2.3);
        const double got = readout(moved, deg + 0.2).at(at("moved", deg));
        QVERIFY2(std::abs(got - expected) < 1.5, qPrintable(QString::number(got)));
      }
      // A rectangle dragged over the lift zooms the angle of both charts;
      // only the points in sight are drawn.
      charts::ChartView* v = d->preview()->lift_view();
      const auto pixel = [v](double deg, double mm) {
        return v->mapFromScene(v->chart()->mapToScene(v->chart()->mapToPosition(QPointF(deg, mm))));
      };
      QTest::mousePress(v->viewport(), Qt::LeftButton, {}, pixel(100.5, 8));
      QTest::mouseMove(v->viewport(), pixel(120, 4));
      QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, pixel(140.5, 1));
      QCoreApplication::processEvents();  // the lines are fitted to the zoom after it
      auto* axis = charts::value_axis(moved->chart(), Qt::Horizontal);
      QVERIFY2(std::abs(axis->min() - 100.5) < 0.5 && std::abs(axis->max() - 140.5) < 0.5,
               qPrintable(QString("%1 to %2").arg(axis->min()).arg(axis->max())));
      qsizetype in_sight = 0;
      for (QAbstractSeries* s : moved->chart()->series())
        if (auto* marks = qobject_cast<QScatterSeries*>(s); marks && marks->count() > 1)
          in_sight = marks->count();
      QCOMPARE(in_sight, qsizetype(std::floor(axis->max()) - std::ceil(axis->min()) + 1));
      // A click shows both whole again: the full turn's 3600 samples.
      QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, pixel(120, 4));
      for (charts::ChartView* w : {v, moved}) {
        QCOMPARE(charts::value_axis(w->chart(), Qt::Horizontal)->min(), 0.0);
        QCOMPARE(charts::value_axis(w->chart(), Qt::Horizontal)->max(), 359.9);
      }
      d->noise_given->setChecked(true);
      d->noise_level->setText(QStringLiteral("3.00"));
      smoothed = d->values();
      d->accept();
    });
    QCOMPARE(plain.size(), 3600u);
    QCOMPARE(smoothed.size(), 3600u);
    double moved = 0;
    for (std::size_t k = 0; k < plain.size(); ++k) moved = std::max(moved, std::abs(plain[k] - smoothed[k]));
    QVERIFY(moved > 0.001 && moved < 0.012);
    QCOMPARE(memo_lines(window->inputdata).size(), 3600);
  }
};

QTEST_MAIN(LiftImportDialogTest)
#include "lift_import_dialog_test.moc"
