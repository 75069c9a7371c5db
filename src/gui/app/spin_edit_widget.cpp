// SPDX-License-Identifier: GPL-3.0-or-later
#include "spin_edit_widget.h"

#include <QKeyEvent>
#include <QResizeEvent>

// The line edit and both arrow buttons are children of this widget, which places them itself in
// resizeEvent.
SpinEditWidget::SpinEditWidget(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), up_(new QToolButton(this)),
      down_(new QToolButton(this)) {
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    // Auto-repeat keeps a held button stepping; NoFocus leaves the keyboard focus in the text.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(6, 6));
  }
  connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
  connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
  // Every text change, typed or made through setText, setValue or stepBy, reaches `changed`.
  connect(edit_, &QLineEdit::textChanged, this, &SpinEditWidget::changed);
  // A value typed beyond the bounds reaches the handlers as typed; the field
  // corrects it when the user leaves it.
  connect(edit_, &QLineEdit::editingFinished, this, &SpinEditWidget::correct_to_bounds);
  // The filter takes the arrow keys from the line edit; see eventFilter.
  edit_->installEventFilter(this);
  setFocusProxy(edit_);
}

// The whole field is copied, its text included, and that text is shown, so a differing text emits
// changed.
void SpinEditWidget::configure(const veltrano::SpinEdit& field) {
  field_ = field;
  setText(QString::fromStdString(field.text));
}

// field_ keeps the configured text; the text in use always comes from the line edit.
veltrano::SpinEdit SpinEditWidget::field_with_text() const {
  veltrano::SpinEdit f = field_;
  f.text = edit_->text().toStdString();
  return f;
}

// Comparing first spares a textChanged, and so a changed, when nothing differs.
void SpinEditWidget::setText(const QString& text) {
  if (edit_->text() != text) edit_->setText(text);
}

void SpinEditWidget::setValue(double value) {
  setText(QString::fromStdString(field_.format(value)));
}

void SpinEditWidget::stepBy(int direction) {
  veltrano::SpinEdit f = field_with_text();
  // The step starts from the text as typed, not from the configured one.
  f.step(direction);
  setText(QString::fromStdString(f.text));
}

void SpinEditWidget::correct_to_bounds() {
  veltrano::SpinEdit f = field_with_text();
  // An unbounded field is left as typed.
  if (!f.bounded()) return;
  const double v = f.value();
  if (v != f.clamp(v)) setValue(v);
}

void SpinEditWidget::resizeEvent(QResizeEvent* event) {
  const int w = event->size().width(), h = event->size().height();
  // The arrows take a fixed 15-pixel column at the right; the edit gets the rest.
  const int bw = 15;
  edit_->setGeometry(0, 0, w - bw, h);
  up_->setGeometry(w - bw, 0, bw, h / 2);
  // The lower button takes h − h/2 so an odd height is filled: at 21 pixels the up arrow gets 10
  // and the down arrow 11.
  down_->setGeometry(w - bw, h / 2, bw, h - h / 2);
}

bool SpinEditWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up) {
      stepBy(1);
      // Returning true consumes the key, so the line edit does not also act on it.
      return true;
    }
    if (key->key() == Qt::Key_Down) {
      stepBy(-1);
      return true;
    }
  }
  // Every other event and key goes on as usual.
  return QWidget::eventFilter(watched, event);
}
