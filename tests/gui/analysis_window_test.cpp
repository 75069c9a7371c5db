// SPDX-License-Identifier: GPL-3.0-or-later
// The contour check in the window: the status bar's line and colour, the
// "Cam analysis" window following the calculations without checking again
// for a turn of the cam, its saves (wheel centre list, charts, curves), and
// the batch tool's pictures and curves drawn by veltrano-plot.
#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QValueAxis>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <memory>
#include <random>

#include "app/analysis_window.h"
#include "app/contour_check.h"
#include "app/control_sync.h"
#include "app/spin_edit_widget.h"
#include "main_window_fixture.h"

namespace {

QByteArray read_all(const QString& path);

// The example lobe with a noise of up to `noise` mm on its lift, as a dial
// gauge's table has, written with six decimals.
QString noisy_example_lift(double noise) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-noise, noise);
  QStringList lines;
  for (const QByteArray& line :
       read_all(QStringLiteral(VELTRANO_SOURCE_DIR "/examples/cycloidal-8mm.txt")).split('\n')) {
    if (line.trimmed().isEmpty()) continue;
    double lift = line.trimmed().toDouble();
    if (lift > 0) lift += jitter(random);
    lines << QString::number(lift, 'f', 6);
  }
  return lines.join('\n');
}

QByteArray read_all(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The columns of a CSV file by their header names.
QMap<QString, QVector<double>> csv_columns(const QByteArray& bytes, QStringList* header) {
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  *header = QString::fromLatin1(lines.front()).split(',');
  QMap<QString, QVector<double>> columns;
  for (qsizetype row = 1; row < lines.size(); ++row) {
    const QList<QByteArray> fields = lines[row].split(',');
    for (qsizetype k = 0; k < header->size() && k < fields.size(); ++k)
      columns[(*header)[k]].append(fields[k].isEmpty() ? NAN : fields[k].toDouble());
  }
  return columns;
}

double largest_magnitude(const QVector<double>& v) {
  double m = 0;
  for (double x : v)
    if (std::isfinite(x)) m = std::max(m, std::abs(x));
  return m;
}

}  // namespace

class AnalysisWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> window;
  QStringList boxes;

  template <class T>
  T* control(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QLatin1String(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }

  void generate(const QString& lift) {
    control<QPlainTextEdit>(window.get(), "inputdata")->setPlainText(lift);
    control<QPushButton>(window.get(), "genXYcoord")->click();
  }

  // The example lobe: a cycloid of 8 mm over 240 degrees in four decimals,
  // sound under the default flat tappet.
  void generate_example() {
    window->load_lift_data(QStringLiteral(VELTRANO_SOURCE_DIR "/examples/cycloidal-8mm.txt"));
    control<QPushButton>(window.get(), "genXYcoord")->click();
  }

  QLabel* status() { return window->contour_check_status; }
  QColor colour(QWidget* w) { return w->palette().color(QPalette::WindowText); }

  AnalysisWindow* open_analysis() {
    window->cam_analysis_action->trigger();
    AnalysisWindow* a = window->analysis_window();
    if (a) (void)QTest::qWaitForWindowExposed(a);
    return a;
  }

 private slots:
  void initTestCase() {
    ControlSync::instance().set_box_sink(
        [this](const QString& title, const QString& text) { boxes << title + ": " + text; });
  }

  void init() {
    boxes.clear();
    window = fresh_main_window();
    window->show();
  }

  void cleanup() { window.reset(); }

  // Nothing to check until a calculation has made a contour; the line of a
  // sound lobe in black, gone again with the lists.
  void status_bar_follows_the_contour() {
    QCOMPARE(status()->text(), QString::fromLatin1(veltrano::kNothingToCheck));
    window->load_lift_data(QStringLiteral(VELTRANO_SOURCE_DIR "/examples/cycloidal-8mm.txt"));
    control<QPushButton>(window.get(), "calculate_lobe")->click();
    QVERIFY2(status()->text().startsWith("Contour check: max lift error 0.00"),
             qPrintable(status()->text()));

    control<QPushButton>(window.get(), "genXYcoord")->click();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
    const QString line = status()->text();
    QVERIFY2(line.startsWith("Contour check: max lift error 0.00") && line.endsWith(" mm, no warnings"),
             qPrintable(line));
    QCOMPARE(colour(status()), QColor(Qt::black));

    control<QPushButton>(window.get(), "XYclear")->click();
    QCOMPARE(status()->text(), QString::fromLatin1(veltrano::kNothingToCheck));
  }

  // "Options", "Exact contour construction" goes into the control state the
  // calculation reads; the next generate pass makes the exact contour and the
  // line says so. Unticked again, the next pass is the classic one.
  void status_bar_names_the_exact_construction() {
    QVERIFY(!veltrano::form1.exact_construction);
    window->exact_construction_action->trigger();
    QVERIFY(window->exact_construction_action->isChecked());
    QVERIFY(veltrano::form1.exact_construction);
    generate_example();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
    QVERIFY2(
        status()->text().startsWith("Contour check (exact construction): max lift error 0.000"),
        qPrintable(status()->text()));
    window->exact_construction_action->trigger();
    QVERIFY(!veltrano::form1.exact_construction);
    control<QPushButton>(window.get(), "genXYcoord")->click();
    QVERIFY2(status()->text().startsWith("Contour check: max lift error"),
             qPrintable(status()->text()));
  }

  // A table with dial-gauge noise: the line counts the warnings, in red.
  void status_bar_turns_red_on_a_warning() {
    generate(noisy_example_lift(0.003));
    const auto check = veltrano::current_contour_check(0);
    QVERIFY(check);
    bool noisy = false;
    for (const std::string& w : check->report.warnings)
      noisy = noisy || w.rfind("The lift table is noisy", 0) == 0;
    QVERIFY(noisy);
    const auto n = check->report.warnings.size();
    QVERIFY2(status()->text().endsWith(QStringLiteral(", %1 warning%2").arg(n).arg(n == 1 ? "" : "s")),
             qPrintable(status()->text()));
    QCOMPARE(colour(status()), QColor(200, 0, 0));
  }

  // The window stays open beside the main window and shows each new check;
  // a turn of the cam changes nothing in it and checks nothing again.
  void window_follows_every_calculation() {
    AnalysisWindow* a = open_analysis();
    QVERIFY(a && a->isVisible() && a->isWindow() && !a->isModal());
    QCOMPARE(a->windowTitle(), QStringLiteral("Cam analysis"));
    QCOMPARE(a->summary->text(), QString::fromLatin1(veltrano::kNothingToCheck));
    QVERIFY(a->report->toPlainText().contains("no contour to check yet"));

    generate_example();
    QVERIFY(a->check());
    QCOMPARE(a->summary->text(), status()->text());
    QVERIFY(a->report->toPlainText().contains("Flat Tappet"));
    QVERIFY(a->report->toPlainText().contains("No warnings."));
    // Each page's charts are drawn when it comes into sight.
    QCOMPARE(a->pages.motion->views().size(), std::size_t{0});
    const std::size_t charts_per_page[] = {4, 2, 1, 1};
    for (int tab = 1; tab < a->tabs->count(); ++tab) {
      a->tabs->setCurrentIndex(tab);
      auto* page = qobject_cast<charts::StackedCharts*>(a->tabs->currentWidget());
      QVERIFY(page);
      QCOMPARE(page->views().size(), charts_per_page[tab - 1]);
      for (charts::ChartView* v : page->views()) QVERIFY(!v->chart()->series().isEmpty());
    }
    a->tabs->setCurrentIndex(1);

    const veltrano::ContourCheck* shown = a->check();
    const QChart* chart = a->pages.motion->views()[0]->chart();
    QToolButton* up = nullptr;
    for (QToolButton* b : control<SpinEditWidget>(window.get(), "rotate")->findChildren<QToolButton*>())
      if (b->arrowType() == Qt::UpArrow) up = b;
    QVERIFY(up);
    for (int k = 0; k < 3; ++k) up->click();
    QCOMPARE(a->check(), shown);
    QCOMPARE(a->pages.motion->views()[0]->chart(), chart);

    window->type_select_items->button(1)->click();  // roller
    control<QPushButton>(window.get(), "genXYcoord")->click();
    QVERIFY(a->check() != shown);
    QVERIFY(a->report->toPlainText().contains("Roller Follower"));
    QVERIFY(a->report->toPlainText().contains("largest pressure angle"));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
  }

  // The pointer reads every chart of the motion page at one angle; a
  // rectangle dragged over one zooms the angle of all, a click undoes it.
  void motion_charts_read_and_zoom_together() {
    generate_example();
    AnalysisWindow* a = open_analysis();
    a->tabs->setCurrentIndex(1);
    const std::vector<charts::ChartView*>& views = a->pages.motion->views();
    QCOMPARE(views.size(), std::size_t{4});
    // At 120 degrees the example cycloid runs at its fastest, 4 h / beta:
    // 32 / 240 mm per degree.
    const QString readout = views[1]->readout_text(120);
    const QRegularExpressionMatch m =
        QRegularExpression("velocity: (0\\.[0-9]{4}) mm/deg").match(readout);
    QVERIFY2(m.hasMatch(), qPrintable(readout));
    QVERIFY2(std::abs(m.captured(1).toDouble() - 32.0 / 240) < 2e-4, qPrintable(readout));
    QVERIFY(views[0]->readout_text(120).startsWith(QString("at 120.0") + QChar(0x00B0)));

    charts::ChartView* v = views[1];
    QChart* c = v->chart();
    auto at = [&](double deg, double value) {
      return v->mapFromScene(c->mapToScene(c->mapToPosition(QPointF(deg, value))));
    };
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, at(100, 0.1));
    QTest::mouseMove(v->viewport(), at(120, 0.05));
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, at(140, -0.05));
    for (charts::ChartView* w : views) {
      auto* axis = charts::value_axis(w->chart(), Qt::Horizontal);
      QVERIFY2(std::abs(axis->min() - 100) < 1 && std::abs(axis->max() - 140) < 1,
               qPrintable(QString("%1 to %2").arg(axis->min()).arg(axis->max())));
    }
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at(120, 0));
    for (charts::ChartView* w : views) {
      auto* axis = charts::value_axis(w->chart(), Qt::Horizontal);
      QCOMPARE(axis->min(), 0.0);
      QCOMPARE(axis->max(), 360.0);
    }
  }

  // A 300 mm wheel on the 28 mm base circle: where the cam is the base
  // circle its centre stands 14 + 150 mm from the cam centre.
  void wheel_list_is_saved_whole_or_not_at_all() {
    generate_example();
    AnalysisWindow* a = open_analysis();
    QVERIFY(!a->save_wheel_list_button->isEnabled());
    a->wheel_diameter_edit->setText(QStringLiteral("300"));
    emit a->wheel_diameter_edit->editingFinished();
    QVERIFY(a->check() && a->check()->report.wheel);
    QVERIFY(a->save_wheel_list_button->isEnabled());
    QVERIFY(a->report->toPlainText().contains("300.0 mm, 360 centre positions"));

    QTemporaryDir dir;
    a->save_wheel_list(dir.filePath("wheel"));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
    const QList<QByteArray> lines = read_all(dir.filePath("wheel.txt")).split('\n');
    QCOMPARE(lines.size(), 361);  // 360 lines, each ending in CR LF
    for (int k = 0; k < 360; ++k) {
      const QList<QByteArray> fields = lines[k].trimmed().split(' ');
      QCOMPARE(fields.front(), QByteArray::number(k) + ",000");  // the "Divider" comma
      if (k > 40 && k < 320) continue;  // the lobe
      const double distance = QByteArray(fields.back()).replace(',', '.').toDouble();
      QVERIFY2(std::abs(distance - 164) < 1e-3, lines[k].constData());
    }

    // A folder that does not exist: the error box, and no file.
    a->save_wheel_list(dir.filePath("missing/wheel"));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.front().startsWith("Veltrano: Cannot create file"), qPrintable(boxes.front()));
    QVERIFY(!QFile::exists(dir.filePath("missing/wheel.txt")));
  }

  // The curves file has a column per curve under its name and unit; its
  // figures are those of the report and of the cycloid itself.
  void curves_csv_matches_the_report() {
    generate_example();
    AnalysisWindow* a = open_analysis();
    QTemporaryDir dir;
    a->save_curves(dir.filePath("curves.csv"));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
    QStringList header;
    const auto columns = csv_columns(read_all(dir.filePath("curves.csv")), &header);
    QCOMPARE(header, QStringList({"angle_deg", "lift_mm", "velocity_mm_per_deg",
                                  "acceleration_mm_per_deg2", "jerk_mm_per_deg3", "lift_error_mm",
                                  "corrected_lift_error_mm", "contact_offset_mm",
                                  "contour_point_angle_deg", "contour_radius_of_curvature_mm"}));
    QCOMPARE(columns["angle_deg"].size(), 3600);
    QCOMPARE(columns["angle_deg"][1234], 123.4);
    const veltrano::analysis::AnalysisReport& r = a->check()->report;
    QVERIFY(std::abs(largest_magnitude(columns["lift_error_mm"]) - r.lift_error.max) <= 1e-9 * r.lift_error.max);
    QVERIFY(std::abs(largest_magnitude(columns["corrected_lift_error_mm"]) -
                     r.corrected_lift_error->max) <= 1e-9 * r.corrected_lift_error->max);
    QVERIFY(std::abs(largest_magnitude(columns["velocity_mm_per_deg"]) - r.motion.max_velocity) <=
            1e-9 * r.motion.max_velocity);
    // The cycloid h (v - sin(2 pi v) / (2 pi)), v = 2 u, of h = 8 mm over
    // beta = 240 degrees: peak h, fastest 4 h / beta mm per degree,
    // acceleration 8 pi h / beta^2 at its largest.
    QVERIFY(std::abs(largest_magnitude(columns["lift_mm"]) - 8) < 1e-4);
    QVERIFY(std::abs(largest_magnitude(columns["velocity_mm_per_deg"]) - 32.0 / 240) < 1e-5);
    QVERIFY(std::abs(largest_magnitude(columns["acceleration_mm_per_deg2"]) -
                     8 * M_PI * 8 / (240.0 * 240)) < 2e-5);
  }

  // Every chart page as a PNG and an SVG that read back.
  void charts_save_as_pictures() {
    generate_example();
    AnalysisWindow* a = open_analysis();
    QTemporaryDir dir;
    QVERIFY(!a->save_png_button->isEnabled());  // the report tab
    for (int tab = 1; tab < a->tabs->count(); ++tab) {
      a->tabs->setCurrentIndex(tab);
      QVERIFY(a->save_png_button->isEnabled() && a->save_svg_button->isEnabled());
      const QString name = dir.filePath(QStringLiteral("page%1").arg(tab));
      a->save_chart(name + ".png");
      a->save_chart(name + ".svg");
      const QImage image = QImage::fromData(read_all(name + ".png"));
      QVERIFY(!image.isNull());
      QCOMPARE(image.size(), a->tabs->currentWidget()->size() * 2);
      QSvgRenderer svg(read_all(name + ".svg"));
      QVERIFY(svg.isValid());
      QVERIFY(read_all(name + ".svg").contains("Cam angle") || tab == 4);
    }
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
  }

  // The batch tool hands --plots to veltrano-plot, which draws without a
  // display; --curves needs no pictures at all.
  void batch_writes_plots_and_curves() {
    QTemporaryDir dir;
    const QString lift = QStringLiteral(VELTRANO_SOURCE_DIR "/examples/cycloidal-8mm.txt");
    for (const char* name : {"plots.svg", "plots.png"}) {
      QProcess batch;
      batch.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
      batch.start(QStringLiteral(VELTRANO_BATCH_EXE),
                  {"--follower", "roller", "--plots", dir.filePath(name), "--curves",
                   dir.filePath("curves.csv"), "--report", lift});
      QVERIFY(batch.waitForFinished(60000));
      QCOMPARE(batch.exitCode(), 0);
      QCOMPARE(batch.readAllStandardError(), QByteArray());
      QVERIFY(batch.readAllStandardOutput().contains("Contour check: max lift error"));
    }
    QSvgRenderer svg(read_all(dir.filePath("plots.svg")));
    QVERIFY(svg.isValid());
    QVERIFY(read_all(dir.filePath("plots.svg")).contains("Pressure angle"));
    const QImage png = QImage::fromData(read_all(dir.filePath("plots.png")));
    QCOMPARE(png.width(), 1800);
    QVERIFY(png.height() > 1800);
    QVERIFY(read_all(dir.filePath("curves.csv"))
                .startsWith("angle_deg,lift_mm,velocity_mm_per_deg,acceleration_mm_per_deg2,"
                            "jerk_mm_per_deg3,lift_error_mm,corrected_lift_error_mm,"
                            "pressure_angle_deg,path_radius_of_curvature_mm,"));

    QProcess wrong;
    wrong.start(QStringLiteral(VELTRANO_BATCH_EXE), {"--plots", dir.filePath("plots.pdf"), lift});
    QVERIFY(wrong.waitForFinished(30000));
    QCOMPARE(wrong.exitCode(), 2);
    QVERIFY(!QFile::exists(dir.filePath("plots.pdf")));
  }
};

QTEST_MAIN(AnalysisWindowTest)
#include "analysis_window_test.moc"
