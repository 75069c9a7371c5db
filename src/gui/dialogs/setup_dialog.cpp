// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/control_sync.h"
#include "app/spin_edit_widget.h"

// Gives the setup dialogs their shared frame and behaviour. The constructor keeps two callbacks.
// add_field ties each numeric widget to a model field through the ControlSync singleton, and the
// destructor undoes every tie made for this dialog. On show, the load callback runs through that
// singleton before Qt handles the event. The OK handler runs the store callback and closes only
// when that run reports success. A SchematicPicture clears itself to white and then hands its
// painter and its own size to the stored paint function.
void SchematicPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), Qt::white);
  // A picture built without a paint function stays plain white.
  if (paint_) paint_(painter, size());
}

QFont dialog_font() {
  QFont font(QStringLiteral("DejaVu Sans Condensed"));
  font.setPixelSize(11);
  return font;
}

SetupDialog::SetupDialog(QWidget* parent, const QString& caption, QSize outer,
                         std::function<void()> form_show, std::function<void()> ok_click)
    : QDialog(parent), form_show_(std::move(form_show)), ok_click_(std::move(ok_click)) {
  setWindowTitle(caption);
  setModal(true);
  setFont(dialog_font());
  // The outer size less a 16 by 39 frame allowance: an outer 400 by 300 gives a 384 by 261 client
  // area.
  setFixedSize(outer - QSize(16, 39));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

// The bindings point at this dialog's widgets; none may outlive them.
SetupDialog::~SetupDialog() { ControlSync::instance().unbind_all(this); }

SpinEditWidget* SetupDialog::add_field(const QString& name, veltrano::SpinEdit* field,
                                       QRect place) {
  auto* w = new SpinEditWidget(this);
  w->setObjectName(name);
  w->setGeometry(place);
  ControlSync::instance().bind(w, field);
  return w;
}

QLabel* SetupDialog::add_label(const QString& text, QPoint at, bool bold) {
  auto* label = new QLabel(text, this);
  if (bold) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
  }
  label->move(at);
  label->adjustSize();
  return label;
}

SchematicPicture* SetupDialog::set_picture(QRect place,
                                           std::function<void(QPainter&, QSize)> paint) {
  auto* picture = new SchematicPicture(this, std::move(paint));
  picture->setGeometry(place);
  // Moves the picture below its siblings, so fields and labels placed over the drawing stay
  // visible whether they were added before or after it.
  picture->lower();
  return picture;
}

QPushButton* SetupDialog::set_ok_button(const QString& object_name, QRect place) {
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(object_name);
  QFont f = ok_->font();
  f.setBold(true);
  f.setPointSize(14);
  ok_->setFont(f);
  ok_->setGeometry(place);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] {
    // If the run returns false, the dialog stays open and keeps what the user typed.
    if (ControlSync::instance().run(ok_click_)) accept();
  });
  return ok_;
}

void SetupDialog::showEvent(QShowEvent* event) {
  // Fills the fields before the base class handles the event, so the first paint already shows the
  // stored values.
  ControlSync::instance().run(form_show_);
  QDialog::showEvent(event);
}
