// SPDX-License-Identifier: GPL-3.0-or-later
#include "lift_import_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <exception>

#include "base/errors.h"
#include "base/numbers.h"
#include "lift_import_preview.h"
#include "model/controls.h"
#include "spin_edit_widget.h"
#include "TForm1.h"

namespace li = veltrano::lift_import;

namespace {

// Upper limit on the file lines shown in the raw-text box; a longer file gets a closing line that
// gives its full line count instead.
constexpr int kFirstLinesShown = 40;

// Formats a value for the dialog's sentences to `digits` significant digits (6 by default), using
// the system's decimal separator so it reads like the other numbers the program shows.
QString number(double value, int digits = 6) {
  return QString::fromStdString(
      veltrano::format_significant(value, digits, 15, veltrano::system_decimal_separator));
}

// Takes millimetres and shows micrometres with two decimals: 0.0025 mm becomes 2.50 followed by "
// µm", with the system decimal separator.
QString micrometres(double mm) {
  return QString::fromStdString(
             veltrano::format_fixed(mm * 1000, 2, veltrano::system_decimal_separator)) +
         QStringLiteral(" \u00b5m");
}

// A file's text for the eye: UTF-8 where it is that, else 8-bit.
QString readable(const std::string& bytes) {
  // The whole buffer is tried as UTF-8 first; if any byte sequence is invalid, it is read again as
  // Latin-1, which maps each byte to one character and so cannot fail.
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Numbers each shown line, right-aligned to the width of the largest number shown: with 40 lines
// the width is 2, so the lines read " 1  ..." to "40  ...". Each line is decoded on its own, so
// one line that is not UTF-8 falls back to 8-bit without changing the others.
QString first_lines_of(const std::string& bytes) {
  const std::vector<std::string_view> lines = li::text_lines(bytes);
  QString shown;
  const int n = std::min<int>(kFirstLinesShown, static_cast<int>(lines.size()));
  const int width = QString::number(n).size();
  for (int i = 0; i < n; ++i) {
    const std::string_view line = lines[static_cast<std::size_t>(i)];
    shown += QStringLiteral("%1  ").arg(i + 1, width) + readable(std::string(line)) + u'\n';
  }
  // Added only when lines were left out; it has no trailing newline and gives the count of every
  // line in the file.
  if (static_cast<int>(lines.size()) > n)
    shown += QStringLiteral("... %1 lines in all").arg(lines.size());
  return shown;
}

// Plural names for the "separated by" part of the detection sentence; `blanks` breaks out to the
// final return, which also answers for any value the switch does not list.
QString separator_name(li::FieldSeparator s) {
  switch (s) {
    case li::FieldSeparator::comma: return QStringLiteral("commas");
    case li::FieldSeparator::semicolon: return QStringLiteral("semicolons");
    case li::FieldSeparator::tab: return QStringLiteral("tabs");
    case li::FieldSeparator::blanks: break;
  }
  return QStringLiteral("blanks");
}

// Builds a core SpinEdit with its limits, sets the value again once the limits are in place, and
// lets the widget take its whole configuration from it. Used for the angle step and the noise
// level.
SpinEditWidget* float_field(QWidget* parent, const char* name, double value, int decimals,
                            double increment, double min, double max) {
  veltrano::SpinEdit field = veltrano::float_spin(value, decimals, increment);
  field.min_value = min;
  field.max_value = max;
  field.set_value(value);
  auto* w = new SpinEditWidget(parent);
  w->setObjectName(QLatin1String(name));
  w->configure(field);
  w->setFixedHeight(22);
  return w;
}

}  // namespace

// `text` is moved into `text_`, so everything after the initialiser list reads `text_`, never the
// parameter. The left column holds three 410-pixel boxes (raw lines, reading settings,
// conditioning); the right holds the preview, which takes the spare width, and the status.
LiftImportDialog::LiftImportDialog(std::string text, const QString& source, QWidget* parent)
    : QDialog(parent), text_(std::move(text)), source_(source.toStdString()) {
  setObjectName(QStringLiteral("lift_import_dialog"));
  setWindowTitle(QStringLiteral("Import lift table"));
  setFont(main_window_font());

  auto* file = new QLabel(QStringLiteral("File: ") + source, this);
  file->setObjectName(QStringLiteral("file"));
  file->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // The file as it is.
  auto* lines_box = new QGroupBox(QStringLiteral("First lines of the file"), this);
  first_lines = new QPlainTextEdit(lines_box);
  first_lines->setObjectName(QStringLiteral("first_lines"));
  first_lines->setReadOnly(true);
  first_lines->setLineWrapMode(QPlainTextEdit::NoWrap);
  first_lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Uses `text_`, because the `text` parameter was moved from in the initialiser list.
  first_lines->setPlainText(first_lines_of(text_));
  (new QVBoxLayout(lines_box))->addWidget(first_lines);

  // How it is read.
  auto* read_box = new QGroupBox(QStringLiteral("How the table is read"), this);
  detected = new QLabel(read_box);
  detected->setObjectName(QStringLiteral("detected"));
  detected->setWordWrap(true);
  layout_choice = new QComboBox(read_box);
  layout_choice->setObjectName(QStringLiteral("layout"));
  layout_choice->addItems({QStringLiteral("One column of lifts"), QStringLiteral("Angle and lift")});
  angle_column = new QSpinBox(read_box);
  angle_column->setObjectName(QStringLiteral("angle_column"));
  lift_column = new QSpinBox(read_box);
  lift_column->setObjectName(QStringLiteral("lift_column"));
  // Column numbers are 1-based, as they are shown to the user.
  for (QSpinBox* s : {angle_column, lift_column}) s->setRange(1, 99);
  field_separator = new QComboBox(read_box);
  field_separator->setObjectName(QStringLiteral("field_separator"));
  field_separator->addItems({QStringLiteral("Blanks or tabs"), QStringLiteral("Comma"),
                             QStringLiteral("Semicolon"), QStringLiteral("Tab")});
  decimal_mark = new QComboBox(read_box);
  decimal_mark->setObjectName(QStringLiteral("decimal_mark"));
  decimal_mark->addItems({QStringLiteral("Point ( . )"), QStringLiteral("Comma ( , )")});
  header_lines = new QSpinBox(read_box);
  header_lines->setObjectName(QStringLiteral("header_lines"));
  header_lines->setRange(0, 100000);
  // One-column step in cam or crank degrees: starts at 1, three decimals, steps of 0.5, kept
  // between 0.001 and 90.
  angle_step = float_field(read_box, "angle_step", 1, 3, 0.5, 0.001, 90);
  angle_unit = new QComboBox(read_box);
  angle_unit->setObjectName(QStringLiteral("angle_unit"));
  angle_unit->addItems({QStringLiteral("Cam degrees"), QStringLiteral("Crank degrees (halved)")});
  lift_unit = new QComboBox(read_box);
  lift_unit->setObjectName(QStringLiteral("lift_unit"));
  lift_unit->addItems({QStringLiteral("Millimetres"), QStringLiteral("Inches (times 25.4)")});
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Layout:"), layout_choice);
  auto* columns = new QHBoxLayout;
  columns->addWidget(new QLabel(QStringLiteral("angle"), read_box));
  columns->addWidget(angle_column);
  columns->addSpacing(12);
  columns->addWidget(new QLabel(QStringLiteral("lift"), read_box));
  columns->addWidget(lift_column);
  columns->addStretch();
  form->addRow(QStringLiteral("Columns:"), columns);
  form->addRow(QStringLiteral("Fields separated by:"), field_separator);
  form->addRow(QStringLiteral("Decimal mark:"), decimal_mark);
  form->addRow(QStringLiteral("Header lines skipped:"), header_lines);
  auto* step_row = new QHBoxLayout;
  step_row->addWidget(angle_step);
  step_row->addWidget(new QLabel(QStringLiteral("degrees between lines (one column)"), read_box));
  step_row->addStretch();
  angle_step->setFixedWidth(70);
  form->addRow(QStringLiteral("Angle step:"), step_row);
  form->addRow(QStringLiteral("Angles:"), angle_unit);
  form->addRow(QStringLiteral("Lifts:"), lift_unit);
  auto* read_layout = new QVBoxLayout(read_box);
  read_layout->addWidget(detected);
  read_layout->addLayout(form);

  // Smoothing before resampling.
  conditioning = new QGroupBox(QStringLiteral("Condition the table: smooth it before resampling"),
                               this);
  conditioning->setObjectName(QStringLiteral("conditioning"));
  conditioning->setCheckable(true);
  conditioning->setChecked(false);
  noise_estimated = new QRadioButton(QStringLiteral("Noise estimated from the table"), conditioning);
  noise_estimated->setObjectName(QStringLiteral("noise_estimated"));
  noise_estimated->setChecked(true);
  noise_given = new QRadioButton(QStringLiteral("Noise level (standard deviation):"), conditioning);
  noise_given->setObjectName(QStringLiteral("noise_given"));
  // Noise level in micrometres: starts at 2, kept between 0.01 and 1000; update() divides it by
  // 1000 to get millimetres.
  noise_level = float_field(conditioning, "noise_level", 2, 2, 0.5, 0.01, 1000);
  noise_level->setFixedWidth(70);
  noise_estimate = new QLabel(conditioning);
  noise_estimate->setObjectName(QStringLiteral("noise_estimate"));
  change = new QLabel(conditioning);
  change->setObjectName(QStringLiteral("change"));
  change->setWordWrap(true);
  auto* given_row = new QHBoxLayout;
  given_row->addWidget(noise_given);
  given_row->addWidget(noise_level);
  given_row->addWidget(new QLabel(QStringLiteral("\u00b5m"), conditioning));
  given_row->addStretch();
  auto* condition_layout = new QVBoxLayout(conditioning);
  condition_layout->addWidget(noise_estimated);
  condition_layout->addLayout(given_row);
  condition_layout->addWidget(noise_estimate);
  condition_layout->addWidget(change);

  preview_ = new LiftImportPreview(this);
  status = new QLabel(this);
  status->setObjectName(QStringLiteral("status"));
  status->setWordWrap(true);
  status->setMinimumHeight(34);
  status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* left = new QVBoxLayout;
  left->addWidget(lines_box, 1);
  left->addWidget(read_box);
  left->addWidget(conditioning);
  auto* right = new QVBoxLayout;
  right->addWidget(preview_, 1);
  right->addWidget(status);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 0);
  body->addLayout(right, 1);
  auto* main = new QVBoxLayout(this);
  main->addWidget(file);
  main->addLayout(body, 1);
  main->addWidget(buttons);
  lines_box->setFixedWidth(410);
  read_box->setFixedWidth(410);
  conditioning->setFixedWidth(410);
  resize(1180, 720);

  // The detected format fills the controls before any change signal is connected, so that filling
  // triggers nothing. filling_ also makes update() return early whenever show_detection runs.
  show_detection(li::detect_format(text_, veltrano::system_decimal_separator));

  // Any change to a reading or conditioning control reads the whole table again and redraws
  // everything that depends on it.
  const auto changed = [this] { update(); };
  for (QComboBox* c : {layout_choice, field_separator, decimal_mark, angle_unit, lift_unit})
    connect(c, &QComboBox::currentIndexChanged, this, changed);
  for (QSpinBox* s : {angle_column, lift_column, header_lines})
    connect(s, &QSpinBox::valueChanged, this, changed);
  for (SpinEditWidget* s : {angle_step, noise_level}) connect(s, &SpinEditWidget::changed, this, changed);
  connect(conditioning, &QGroupBox::toggled, this, changed);
  connect(noise_given, &QRadioButton::toggled, this, changed);
  // Run once here so that the preview, the status and the OK button match the detected format as
  // soon as the dialog opens.
  update();
}

// Sets every control from the detection under filling_, then writes one sentence. For example,
// with angle and lift in columns 2 and 3 of 3, commas, a decimal point, one header line and
// neither unit read from the header, it shows: "Found: angle and lift in columns 2 and 3 of 3,
// separated by commas, decimal point, 1 header line, cam degrees (guessed), millimetres (guessed).
// Change what is wrong."
void LiftImportDialog::show_detection(const li::Detection& d) {
  filling_ = true;
  const li::Format& f = d.format;
  const bool two = f.layout == li::Layout::angle_lift;
  layout_choice->setCurrentIndex(two ? 1 : 0);
  angle_column->setValue(f.angle_column);
  lift_column->setValue(f.lift_column);
  // Combo index and enum value are exchanged directly, and format() casts back the same way, so
  // the combo's item order must match the enum's numbering.
  field_separator->setCurrentIndex(static_cast<int>(f.separator));
  decimal_mark->setCurrentIndex(f.decimal_mark == ',' ? 1 : 0);
  header_lines->setValue(f.header_lines);
  angle_step->setValue(f.step);
  angle_unit->setCurrentIndex(f.crank_degrees ? 1 : 0);
  lift_unit->setCurrentIndex(f.inches ? 1 : 0);
  filling_ = false;

  QString found = two ? QStringLiteral("angle and lift in columns %1 and %2 of %3")
                            .arg(f.angle_column)
                            .arg(f.lift_column)
                            .arg(d.columns)
                      : QStringLiteral("one column of lifts");
  // The separator is mentioned only when more than one column was found.
  if (d.columns > 1) found += QStringLiteral(", separated by ") + separator_name(f.separator);
  found += f.decimal_mark == ',' ? QStringLiteral(", decimal comma") : QStringLiteral(", decimal point");
  found += f.header_lines == 1 ? QStringLiteral(", 1 header line")
                               : QStringLiteral(", %1 header lines").arg(f.header_lines);
  if (!two)
    found += QStringLiteral(", a step of ") + number(f.step) +
             (f.step == 1 ? QStringLiteral(" degree") : QStringLiteral(" degrees"));
  found += f.crank_degrees ? QStringLiteral(", crank degrees") : QStringLiteral(", cam degrees");
  if (!d.angle_unit_from_header) found += QStringLiteral(" (guessed)");
  found += f.inches ? QStringLiteral(", inches") : QStringLiteral(", millimetres");
  if (!d.lift_unit_from_header) found += QStringLiteral(" (guessed)");
  detected->setText(QStringLiteral("Found: ") + found + QStringLiteral(". Change what is wrong."));
}

// The inverse of show_detection: index 1 of each two-way combo means angle and lift, decimal
// comma, crank degrees or inches; the separator index is cast straight back to the enum.
li::Format LiftImportDialog::format() const {
  li::Format f;
  f.layout = layout_choice->currentIndex() == 1 ? li::Layout::angle_lift : li::Layout::one_column;
  f.angle_column = angle_column->value();
  f.lift_column = lift_column->value();
  f.separator = static_cast<li::FieldSeparator>(field_separator->currentIndex());
  f.decimal_mark = decimal_mark->currentIndex() == 1 ? ',' : '.';
  f.header_lines = header_lines->value();
  f.step = angle_step->value();
  f.crank_degrees = angle_unit->currentIndex() == 1;
  f.inches = lift_unit->currentIndex() == 1;
  return f;
}

// Reads the table with the current settings, optionally smooths it, resamples it, and shows the
// result. Any exception from reading, the noise check or resampling turns the status red and
// disables OK. values_ is cleared first, so a failed read leaves nothing for OK to deliver.
void LiftImportDialog::update() {
  if (filling_) return;
  const li::Format f = format();
  const bool two = f.layout == li::Layout::angle_lift;
  // The angle column matters only for the two-column layout, and the angle step only for a single
  // column of lifts.
  angle_column->setEnabled(two);
  angle_step->setEnabled(!two);
  noise_level->setEnabled(noise_given->isChecked());
  values_.clear();
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  try {
    const li::LiftPoints p = li::read_points(text_, f, source_);
    li::Conditioning c;
    c.enabled = conditioning->isChecked();
    c.estimate = noise_estimated->isChecked();
    // From micrometres in the field to the millimetres of the table: 2 µm becomes 0.002.
    c.noise = noise_level->value() / 1000;
    // The negated comparison also rejects a NaN value; the check applies only when smoothing uses
    // a given level rather than an estimated one.
    if (c.enabled && !c.estimate && !(c.noise > 0))
      throw veltrano::Error("The noise level must be above 0");
    const li::Resampled r = li::resample(p, c);
    std::vector<double> unsmoothed, change_um;
    if (c.enabled) {
      // A second resample with a default-constructed Conditioning gives the unsmoothed curve the
      // preview compares against. Each table point's shift is taken from r.fitted at the same
      // index and converted to micrometres.
      unsmoothed = li::resample(p, {}).curve;
      for (std::size_t i = 0; i < p.lift.size(); ++i)
        change_um.push_back((r.fitted[i] - p.lift[i]) * 1000);
      // With a given level, the table's own noise is still estimated separately, so the user can
      // compare the level typed in with the estimate.
      const double own = c.estimate ? r.noise : li::estimate_noise(p.angle, p.lift);
      noise_estimate->setText(QStringLiteral("The table's own noise, estimated: ") + micrometres(own));
      change->setText(QStringLiteral("Smoothing moves the points by at most ") +
                      micrometres(r.max_change) + QStringLiteral(", RMS ") +
                      micrometres(r.rms_change) + u'.');
    } else {
      noise_estimate->clear();
      change->clear();
    }
    preview_->show_table(p.angle, p.lift, r.curve, unsmoothed, change_um);
    // values_ holds what OK hands over: one lift value for every 0.1 degree, as the status line
    // states.
    values_ = li::memo_values(r);
    // The span runs from the first to the last angle read; a table from 0 to 280 is reported as
    // 280 cam degrees and as "a lobe", while a full turn is always reported as 360.
    const double span = p.angle.back() - p.angle.front();
    // The empty style sheet removes the red colour left by an earlier failed read.
    status->setStyleSheet(QString());
    status->setText(
        QStringLiteral("%1 points over %2 cam degrees: %3. OK puts %4 lift values, one every 0.1 "
                       "degree, into \"Paste/Load 0.1 degree Lift data\".")
            .arg(p.lift.size())
            .arg(number(p.full_turn ? 360 : span))
            .arg(p.full_turn ? QStringLiteral("a full turn") : QStringLiteral("a lobe"))
            .arg(values_.size()));
    ok->setEnabled(true);
  } catch (const std::exception& e) {
    preview_->clear();
    noise_estimate->clear();
    change->clear();
    status->setStyleSheet(QStringLiteral("color: rgb(180, 0, 0)"));
    // The error text goes through the program's error display formatting before it is shown in the
    // status line.
    status->setText(QString::fromStdString(veltrano::error_display_text(e.what())));
    ok->setEnabled(false);
  }
}
