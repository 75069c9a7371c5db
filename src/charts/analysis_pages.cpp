// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis_pages.h"

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "analysis_charts.h"
#include "app/contour_check.h"
#include "chart_style.h"
#include "report_text.h"

namespace charts {

// ---- a page of charts ------------------------------------------------------------

StackedCharts::StackedCharts(QWidget* parent) : QWidget(parent) {
  // Zero margins and spacing let the stacked charts touch one another. The message label sits
  // first in the layout and stands in for the charts when there is nothing to chart.
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  message_ = new QLabel(this);
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setFont(axis_title_font());
  layout_->addWidget(message_);
  // The page is filled white behind the charts and the message.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

// Views are matched to charts by index. Surplus views are deleted from the back, missing ones are
// added, and every view then takes the chart at its index.
void StackedCharts::show_charts(std::vector<BuiltChart> charts) {
  message_->hide();
  // The views stay when only their charts change: a new check replaces the
  // charts, not the widgets that show them.
  while (views_.size() > charts.size()) {
    delete views_.back();
    views_.pop_back();
  }
  while (views_.size() < charts.size()) {
    // A new view starts with stretch 1. The loop below sets its real share from the chart's
    // height.
    auto* view = new ChartView(this);
    layout_->addWidget(view, 1);
    // Each handler leaves out the view that raised the signal and passes the zoom or the readout
    // on to all the others.
    ChartView* self = view;
    connect(view, &ChartView::zoomedX, this, [this, self](double lo, double hi) {
      for (ChartView* v : views_)
        if (v != self) v->set_x_range(lo, hi);
    });
    // A reset is sent to every view, the one clicked included.
    connect(view, &ChartView::zoomReset, this, [this] {
      for (ChartView* v : views_) v->reset_zoom();
    });
    connect(view, &ChartView::pointerAt, this, [this, self](double x) {
      for (ChartView* v : views_)
        if (v != self) v->show_readout_at(x);
    });
    views_.push_back(view);
  }
  // The stretch factors split the page by the charts' heights. For example, heights 3 and 2 give
  // the first chart three fifths of the page and the second two fifths.
  for (std::size_t k = 0; k < charts.size(); ++k) {
    layout_->setStretchFactor(views_[k], charts[k].height);
    views_[k]->show_chart(std::move(charts[k]));
    views_[k]->show();
    // Any later change of a plot area, such as a resize or new tick labels, lines the stack up
    // again.
    connect(views_[k]->chart(), &QChart::plotAreaChanged, this, &StackedCharts::align);
  }
  align();
}

// The guard matters because setting margins below changes the plot areas, and each plotAreaChanged
// calls back into align. A single chart has nothing to line up with.
void StackedCharts::align() {
  if (aligning_ || views_.size() < 2) return;
  // A page out of sight has charts of no size yet: nothing to line up.
  for (ChartView* v : views_)
    if (!v->isVisible() || v->chart()->plotArea().width() < 40) return;
  aligning_ = true;
  // Each chart's own edges without the room added before, and the
  // innermost of them.
  std::vector<double> left, right;
  // most_left is the largest natural left edge and most_right the smallest natural right edge.
  // Every chart is then widened in its margins to reach those inner edges.
  double most_left = 0, most_right = 1e9;
  for (ChartView* v : views_) {
    QChart* c = v->chart();
    // A chart lays itself out later unless told to now: its plot area must
    // belong to the margins it has.
    if (c->layout()) c->layout()->activate();
    const QRectF area = c->plotArea();
    // The extra room added before is taken off, so repeated aligning measures natural edges and
    // does not pile margins up. A chart without the property reads 0.
    left.push_back(area.left() - c->property("extra_left").toDouble());
    right.push_back(area.right() + c->property("extra_right").toDouble());
    most_left = std::max(most_left, left.back());
    most_right = std::min(most_right, right.back());
  }
  for (std::size_t k = 0; k < views_.size(); ++k) {
    QChart* c = views_[k]->chart();
    // For example, natural lefts of 50 and 70 give most_left 70, so the first chart gets 20 extra
    // and the second 0. The clamp keeps the extra within 0 to 300.
    const double extra_left = std::clamp(most_left - left[k], 0.0, 300.0);
    const double extra_right = std::clamp(right[k] - most_right, 0.0, 300.0);
    // Changes under half a pixel are skipped. This stops margins from changing when they would
    // round to the same pixels.
    if (std::abs(extra_left - c->property("extra_left").toDouble()) < 0.5 &&
        std::abs(extra_right - c->property("extra_right").toDouble()) < 0.5)
      continue;
    c->setProperty("extra_left", extra_left);
    c->setProperty("extra_right", extra_right);
    QMargins m = c->margins();
    m.setLeft(kChartMargin + static_cast<int>(std::lround(extra_left)));
    m.setRight(kChartMarginRight + static_cast<int>(std::lround(extra_right)));
    c->setMargins(m);
    if (c->layout()) c->layout()->activate();
  }
  aligning_ = false;
}

// The views are hidden but kept, so the next show_charts reuses them.
void StackedCharts::show_message(const QString& text) {
  for (ChartView* v : views_) v->hide();
  message_->setText(text);
  message_->show();
}

void StackedCharts::hide_readouts() {
  // Giving NaN as the angle clears the readout in every view.
  for (ChartView* v : views_) v->show_readout_at(std::nan(""));
}

// ---- the four pages ----------------------------------------------------------------

void AnalysisPages::make(QWidget* parent) {
  // The four pages are children of `parent`, which owns them.
  motion = new StackedCharts(parent);
  motion->setObjectName(QStringLiteral("motion_page"));
  contour = new StackedCharts(parent);
  contour->setObjectName(QStringLiteral("contour_page"));
  check = new StackedCharts(parent);
  check->setObjectName(QStringLiteral("check_page"));
  shape = new StackedCharts(parent);
  shape->setObjectName(QStringLiteral("shape_page"));
}

// The page is recognised by comparing its pointer with the four members. Any other page is given
// an empty list of charts.
void AnalysisPages::show_page(StackedCharts* page, const veltrano::ContourCheck* c, double rpm,
                              const QString& nothing) {
  if (!c) {
    page->show_message(nothing);
    return;
  }
  std::vector<BuiltChart> built;
  if (page == motion) {
    // Only the jerk chart, the lowest of the four, shows the angle axis.
    for (Motion which : {Motion::lift, Motion::velocity, Motion::acceleration, Motion::jerk})
      built.push_back(motion_chart(*c, which, rpm, which == Motion::jerk));
  } else if (page == contour) {
    // The radius chart carries the angle axis only when no follower chart goes below it.
    const bool second = has_follower_chart(*c);
    built.push_back(radius_chart(*c, !second));
    if (second) built.push_back(follower_chart(*c, true));
  } else if (page == check) {
    built.push_back(lift_error_chart(*c));
  } else if (page == shape) {
    built.push_back(shape_chart(*c));
  }
  page->show_charts(std::move(built));
}

void AnalysisPages::show(const veltrano::ContourCheck* c, double rpm, const QString& nothing) {
  for (StackedCharts* page : {motion, contour, check, shape}) show_page(page, c, rpm, nothing);
}

// ---- pictures ----------------------------------------------------------------------

std::string svg_bytes(QWidget* widget, const QString& title) {
  // The view box equals the widget size, so one SVG unit is one widget pixel.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(widget->size());
  svg.setViewBox(QRect(QPoint(0, 0), widget->size()));
  svg.setTitle(title);
  svg.setDescription(QStringLiteral("Veltrano cam analysis"));
  {
    QPainter painter(&svg);
    widget->render(&painter);
  }
  const QByteArray bytes = buffer.data();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string png_bytes(QWidget* widget, double scale) {
  // The image is scale times the widget in pixels, while the widget draws in its own units. For
  // example, 800x600 at scale 2 gives 1600x1200. The fill gives a white ground under anything the
  // widget leaves unpainted.
  QImage image(widget->size() * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    widget->render(&painter);
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw std::runtime_error("The picture could not be made");
  const QByteArray bytes = buffer.data();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A picture is for looking at: its head lists this many warnings at most
// (the report lists them all).
constexpr std::size_t kPictureWarnings = 12;

// An offscreen page holds the head across both columns, with motion and lift error on the left and
// contour and shape on the right. The rows stretch 3 to 2.
std::string analysis_picture(const veltrano::ContourCheck& check, const QString& title, bool svg) {
  QWidget page;
  // show() can then lay the page out without it appearing on screen.
  page.setAttribute(Qt::WA_DontShowOnScreen);
  page.setAutoFillBackground(true);
  QPalette palette = page.palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  page.setPalette(palette);
  auto* grid = new QGridLayout(&page);
  grid->setContentsMargins(16, 12, 16, 12);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(8);
  auto* head = new QLabel(&page);
  head->setTextFormat(Qt::RichText);
  head->setWordWrap(true);
  head->setFont(label_font());
  // The title is escaped because the head is rich text.
  head->setText(QStringLiteral("<p style='font-size:16px'><b>") + title.toHtmlEscaped() +
                QStringLiteral("</b></p>") + summary_html(check, kPictureWarnings));
  grid->addWidget(head, 0, 0, 1, 2);
  AnalysisPages pages;
  pages.make(&page);
  // rpm 0 puts the motion per degree. `nothing` goes unused because check is never null here.
  pages.show(&check, 0, QString());
  grid->addWidget(pages.motion, 1, 0);
  grid->addWidget(pages.check, 2, 0);
  grid->addWidget(pages.contour, 1, 1);
  grid->addWidget(pages.shape, 2, 1);
  grid->setRowStretch(1, 3);
  grid->setRowStretch(2, 2);
  const int width = 1800;
  // The head grows with the warnings; the charts keep their size.
  head->setFixedWidth(width - 32);
  // The page is 1900 plus the head's height, so more warnings lengthen the picture and not the
  // charts' share.
  const int head_height = head->heightForWidth(width - 32);
  page.resize(width, 1900 + head_height);
  page.show();
  // Let every chart lay itself out at its size before it is drawn.
  for (int k = 0; k < 3; ++k) QApplication::processEvents();
  return svg ? svg_bytes(&page, title) : png_bytes(&page);
}

}  // namespace charts
