// SPDX-License-Identifier: GPL-3.0-or-later
// "Import lift table...": shows a table's first lines and how it was found
// to be written, lets the user change each part of that, and shows the
// points read, the 0.1 degree curve made from them and, with conditioning,
// how far the smoothing moves the points. OK hands the 0.1 degree lift to
// the caller; nothing else changes, on OK or on Cancel.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "lift_import/resampling.h"
#include "lift_import/table_format.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class LiftImportPreview;
class SpinEditWidget;

class LiftImportDialog : public QDialog {
  Q_OBJECT
 public:
  // `text`: the file's bytes; `source`: its name for the messages.
  LiftImportDialog(std::string text, const QString& source, QWidget* parent = nullptr);

  // The 0.1 degree lift in the order the lift memo takes it; empty while
  // the table cannot be read.
  const std::vector<double>& values() const { return values_; }
  // The format as the controls say.
  veltrano::lift_import::Format format() const;

  LiftImportPreview* preview() const { return preview_; }

  QPlainTextEdit* first_lines;
  QLabel* detected;
  QComboBox* layout_choice;
  QSpinBox* angle_column;
  QSpinBox* lift_column;
  QComboBox* field_separator;
  QComboBox* decimal_mark;
  QSpinBox* header_lines;
  SpinEditWidget* angle_step;
  QComboBox* angle_unit;
  QComboBox* lift_unit;
  QGroupBox* conditioning;
  QRadioButton* noise_estimated;
  QRadioButton* noise_given;
  SpinEditWidget* noise_level;
  QLabel* noise_estimate;
  QLabel* change;
  QLabel* status;
  QDialogButtonBox* buttons;

 private:
  void show_detection(const veltrano::lift_import::Detection& d);
  void update();

  std::string text_;
  std::string source_;
  std::vector<double> values_;
  LiftImportPreview* preview_;
  bool filling_ = false;
};
