// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis_window.h"

#include <QFile>
#include <functional>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "analysis/curves_csv.h"
#include "app/contour_check.h"
#include "base/numbers.h"
#include "control_sync.h"
#include "output/coordinate_files.h"
#include "report_text.h"

namespace {

// A number typed with either decimal separator; 0 when the text is empty or
// not a number above 0.
double typed_size(const QLineEdit* edit, bool* readable = nullptr) {
  // Commas become points so either decimal separator is accepted: "12,5" is read as 12.5.
  std::string text = edit->text().trimmed().toStdString();
  for (char& c : text)
    if (c == ',') c = '.';
  const auto value = veltrano::parse_float(text, '.');
  // Empty text counts as readable, so a cleared field is not marked red; zero or a negative number
  // such as "-3" is unreadable, and its size is 0.
  const bool ok = text.empty() || (value && *value > 0);
  if (readable) *readable = ok;
  return ok && value ? *value : 0;
}

// Red text in a field that cannot be read.
void mark_readable(QLineEdit* edit) {
  // Only the readable flag is wanted here; the size itself is dropped.
  bool ok = true;
  typed_size(edit, &ok);
  QPalette p = edit->palette();
  p.setColor(QPalette::Text, ok ? QColor(Qt::black) : QColor(200, 0, 0));
  edit->setPalette(p);
}

}  // namespace

// With no check, the label shows kNothingToCheck in black; with one, it shows the report's summary
// line, in red when the report holds any warnings.
void show_summary(QLabel* label, const veltrano::ContourCheck* check) {
  label->setText(check ? QString::fromStdString(veltrano::analysis::summary_line(check->report))
                       : QString::fromLatin1(veltrano::kNothingToCheck));
  QPalette p = label->palette();
  const bool warned = check && !check->report.warnings.empty();
  p.setColor(QPalette::WindowText, warned ? QColor(200, 0, 0) : QColor(Qt::black));
  label->setPalette(p);
}

// Builds from top to bottom: the bold summary, the row of typed fields, the tabs and the row of
// save buttons. It then wires the signals and ends with show_check(nullptr), so the window starts
// with the placeholder report and the chart buttons disabled.
AnalysisWindow::AnalysisWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("cam_analysis"));
  setWindowTitle(QStringLiteral("Cam analysis"));
  auto* layout = new QVBoxLayout(this);

  summary = new QLabel(this);
  summary->setObjectName(QStringLiteral("summary"));
  summary->setWordWrap(true);
  QFont bold = summary->font();
  bold.setBold(true);
  summary->setFont(bold);
  layout->addWidget(summary);

  auto* fields = new QHBoxLayout;
  // Puts a caption and an 80-pixel edit into the field row and returns the edit so the caller
  // keeps it. The placeholder tells what an empty field means.
  const auto field = [this, fields](const QString& caption, const QString& name,
                                    const QString& placeholder) {
    fields->addWidget(new QLabel(caption, this));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    edit->setFixedWidth(80);
    fields->addWidget(edit);
    return edit;
  };
  wheel_diameter_edit = field(QStringLiteral("Grinding wheel diameter (mm):"),
                              QStringLiteral("wheel_diameter"), QStringLiteral("none"));
  save_wheel_list_button = new QPushButton(QStringLiteral("Save wheel centre list..."), this);
  save_wheel_list_button->setObjectName(QStringLiteral("save_wheel_list"));
  save_wheel_list_button->setAutoDefault(false);
  fields->addWidget(save_wheel_list_button);
  fields->addSpacing(24);
  engine_speed_edit = field(QStringLiteral("Engine speed (rpm):"), QStringLiteral("engine_speed"),
                            QStringLiteral("per degree"));
  fields->addStretch(1);
  layout->addLayout(fields);

  tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("tabs"));
  report = new QTextBrowser(this);
  report->setObjectName(QStringLiteral("report"));
  tabs->addTab(report, QStringLiteral("Report"));
  // The chart pages must exist before the tabs below can take pages.motion and the others.
  pages.make(this);
  tabs->addTab(pages.motion, QStringLiteral("Motion"));
  tabs->addTab(pages.contour, QStringLiteral("Contour"));
  tabs->addTab(pages.check, QStringLiteral("Lift error"));
  tabs->addTab(pages.shape, QStringLiteral("Shape"));
  layout->addWidget(tabs, 1);

  auto* saves = new QHBoxLayout;
  saves->addStretch(1);
  save_png_button = new QPushButton(QStringLiteral("Save chart as PNG..."), this);
  save_png_button->setObjectName(QStringLiteral("save_png"));
  save_svg_button = new QPushButton(QStringLiteral("Save chart as SVG..."), this);
  save_svg_button->setObjectName(QStringLiteral("save_svg"));
  save_csv_button = new QPushButton(QStringLiteral("Save curves as CSV..."), this);
  save_csv_button->setObjectName(QStringLiteral("save_csv"));
  for (QPushButton* b : {save_png_button, save_svg_button, save_csv_button}) {
    b->setAutoDefault(false);
    saves->addWidget(b);
  }
  layout->addLayout(saves);

  // A new wheel diameter is only signalled outward: the check that depends on it is made elsewhere
  // and comes back through show_check.
  connect(wheel_diameter_edit, &QLineEdit::editingFinished, this, [this] {
    mark_readable(wheel_diameter_edit);
    emit wheelDiameterChanged();
  });
  // Engine speed changes no check; it is used only by the Motion page, so a redraw is enough.
  connect(engine_speed_edit, &QLineEdit::editingFinished, this, [this] {
    mark_readable(engine_speed_edit);
    draw_charts();
  });
  // The save buttons depend on whether the new tab is a chart page. Charts are drawn lazily, only
  // for the tab that is shown.
  connect(tabs, &QTabWidget::currentChanged, this, [this] {
    update_buttons();
    draw_charts();
  });
  connect(save_wheel_list_button, &QPushButton::clicked, this, [this] {
    const QString name = save_name(QStringLiteral("Save wheel centre list"),
                                   QStringLiteral("Wheel centre lists (*.txt)"));
    if (!name.isEmpty()) save_wheel_list(name);
  });
  // The name chosen, with the extension added unless it ends with it
  // already, case and all.
  const auto saves_as = [this](QPushButton* button, const QString& caption, const QString& filter,
                               const QString& extension,
                               void (AnalysisWindow::*save)(const QString&)) {
    // Everything is captured by value, because this lambda outlives the call to saves_as.
    connect(button, &QPushButton::clicked, this, [this, caption, filter, extension, save] {
      const QString name = save_name(caption, filter);
      if (!name.isEmpty()) (this->*save)(name.endsWith(extension) ? name : name + extension);
    });
  };
  saves_as(save_png_button, QStringLiteral("Save chart as PNG"),
           QStringLiteral("PNG pictures (*.png)"), QStringLiteral(".png"),
           &AnalysisWindow::save_chart);
  saves_as(save_svg_button, QStringLiteral("Save chart as SVG"),
           QStringLiteral("SVG drawings (*.svg)"), QStringLiteral(".svg"),
           &AnalysisWindow::save_chart);
  saves_as(save_csv_button, QStringLiteral("Save curves as CSV"),
           QStringLiteral("CSV tables (*.csv)"), QStringLiteral(".csv"),
           &AnalysisWindow::save_curves);

  resize(980, 800);
  // check_ is still null here, so only the shown_once_ flag lets this first call fill the summary
  // and report.
  show_check(nullptr);
}

AnalysisWindow::~AnalysisWindow() {
  // A field that loses the focus while the window closes reports its text;
  // nobody is to hear of it any more.
  wheel_diameter_edit->disconnect(this);
  engine_speed_edit->disconnect(this);
}

// Both sizes are 0 when their field is empty or unreadable.
double AnalysisWindow::wheel_diameter() const { return typed_size(wheel_diameter_edit); }
double AnalysisWindow::engine_speed() const { return typed_size(engine_speed_edit); }

void AnalysisWindow::show_check(std::shared_ptr<const veltrano::ContourCheck> check) {
  // The comparison is between pointers: the same shared check object means nothing to redraw,
  // however often it is passed in.
  if (shown_once_ && check == check_) return;  // a turn of the cam: nothing new
  shown_once_ = true;
  check_ = std::move(check);
  show_summary(summary, check_.get());
  if (check_) {
    report->setHtml(charts::report_html(*check_));
  } else {
    report->setHtml(QStringLiteral(
        "<p>There is no contour to check yet.</p><p>\"Calculate Cam lobe\" or \"Generate XY "
        "coordinates\" in the main window makes the contour; this window then shows how well the follower reproduces the "
        "lift on it, how it bends, what the follower asks of the lift and the lift's motion, as "
        "figures and as charts.</p>"));
  }
  update_buttons();
  // A hidden window draws nothing; showEvent catches up when it appears.
  if (isVisible()) draw_charts();
}

void AnalysisWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  draw_charts();
}

void AnalysisWindow::draw_charts() {
  charts::StackedCharts* page = current_page();
  if (!page || !isVisible()) return;
  // Only the Motion page uses the speed. Other pages cache it as 0, so typing 6000 rpm while the
  // Contour tab is shown causes no redraw there.
  const double rpm = page == pages.motion ? engine_speed() : 0;
  // drawn_ remembers, per page, the check and speed last drawn, so a page is redrawn only when one
  // of them has changed since.
  Drawn& d = drawn_[page];
  if (d.once && d.check == check_ && d.rpm == rpm) return;
  d = {true, check_, rpm};
  pages.show_page(page, check_.get(), rpm, QString::fromLatin1(veltrano::kNothingToCheck));
}

void AnalysisWindow::update_buttons() {
  // The Report tab is not a chart page, so PNG and SVG stay off there. The CSV needs only a check,
  // and the wheel list needs a report that holds a wheel.
  const bool charts_shown = check_ && current_page();
  save_png_button->setEnabled(charts_shown);
  save_svg_button->setEnabled(charts_shown);
  save_csv_button->setEnabled(check_ != nullptr);
  save_wheel_list_button->setEnabled(check_ && check_->report.wheel);
}

charts::StackedCharts* AnalysisWindow::current_page() const {
  // qobject_cast gives nullptr for the Report tab's text browser.
  return qobject_cast<charts::StackedCharts*>(tabs->currentWidget());
}

QString AnalysisWindow::save_name(const QString& caption, const QString& filter) {
  // The dialog asks nothing about overwriting. On cancel it returns an empty name, which every
  // caller tests before saving.
  return QFileDialog::getSaveFileName(this, caption, QString(), filter, nullptr,
                                      QFileDialog::DontConfirmOverwrite);
}

namespace {
// A file written whole or not at all; a failure in the program's error box.
void save(const QString& name, const std::function<std::string()>& bytes) {
  // The bytes are produced inside run, so a failure while making them also reaches the error box,
  // like a failed write.
  const std::string path = QFile::encodeName(name).toStdString();
  ControlSync::instance().run([&] { veltrano::save_file(path, bytes()); });
}
}  // namespace

void AnalysisWindow::save_wheel_list(const QString& chosen) {
  // This refusal is shown even though the button is disabled in the same case, since the method
  // can be called directly.
  if (!check_ || !check_->report.wheel) {
    ControlSync::instance().show_error(
        QStringLiteral("Enter a grinding wheel diameter first: the list holds its centre"));
    return;
  }
  // The name goes through file_name_for as local file-name bytes and back, because save encodes it
  // again.
  const std::string name = veltrano::file_name_for(QFile::encodeName(chosen).toStdString(), ".txt");
  // The lambda holds its own reference to the check rather than reading check_ when it runs.
  const std::shared_ptr<const veltrano::ContourCheck> keep = check_;
  save(QFile::decodeName(QByteArray::fromStdString(name)),
       [keep] { return veltrano::wheel_list_bytes(*keep->report.wheel); });
}

void AnalysisWindow::save_chart(const QString& chosen) {
  charts::StackedCharts* page = current_page();
  if (!check_ || !page) return;
  // Brings the page up to date with the current check and speed before it is captured.
  draw_charts();
  page->hide_readouts();
  // The format follows the final extension, which saves_as has already made match the button
  // pressed: the PNG button turns "x.svg" into "x.svg.png", which is saved as PNG.
  const bool svg = chosen.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
  const QString title = QStringLiteral("Cam analysis: ") + tabs->tabText(tabs->currentIndex());
  save(chosen, [&] { return svg ? charts::svg_bytes(page, title) : charts::png_bytes(page, 2); });
}

// Curves come from the whole report, so no chart tab needs to be shown.
void AnalysisWindow::save_curves(const QString& chosen) {
  if (!check_) return;
  const std::shared_ptr<const veltrano::ContourCheck> keep = check_;
  save(chosen, [keep] { return veltrano::analysis::curves_csv(keep->report); });
}
