#include "window/PageCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

PageCanvas::PageCanvas(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setMinimumSize(64, 64);
    viewport()->setBackgroundRole(QPalette::Mid);
    viewport()->setAutoFillBackground(true);
}

void PageCanvas::SetImage(const QImage& image) {
    image_ = image;
    UpdateBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void PageCanvas::SetZoom(int zoom) {
    zoom_ = std::clamp(zoom, 0, kMaxZoom);
    UpdateBars();
    viewport()->update();
}

double PageCanvas::ShownScale() const {
    if (zoom_ > 0 || image_.isNull()) return zoom_ > 0 ? zoom_ : 1;
    // Fitted, no bar is ever shown.
    const QSize room = maximumViewportSize();
    const double fits = std::min(static_cast<double>(room.width()) / image_.width(),
                                 static_cast<double>(room.height()) / image_.height());
    // Whole zooms keep every pixel of the page the same size; only a page larger than the
    // window is scaled by a fraction.
    return fits >= 1 ? std::min<double>(std::floor(fits), kMaxZoom) : fits;
}

int PageCanvas::ShownZoom() const {
    return std::max(1, static_cast<int>(ShownScale()));
}

bool PageCanvas::ScrollScreen(int direction) {
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    bar->setValue(direction > 0 ? before + bar->pageStep() : before - bar->pageStep());
    return bar->value() != before;
}

void PageCanvas::ShowEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QSize PageCanvas::ShownSize() const {
    if (image_.isNull()) return {};
    const double scale = ShownScale();
    // Never past the room when fitted: a rounding up would bring a scroll bar for one pixel.
    if (zoom_ == 0 && scale < 1)
        return QSize(static_cast<int>(image_.width() * scale), static_cast<int>(image_.height() * scale))
            .expandedTo(QSize(1, 1));
    return image_.size() * static_cast<int>(scale);
}

void PageCanvas::UpdateBars() {
    // The room as it will be once the bars the page needs are shown and those it does not are
    // hidden: from the bars shown now, a room that grew would keep bars for nothing.
    QSize room = maximumViewportSize();
    const QSize shown = zoom_ == 0 ? QSize() : ShownSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool across = shown.width() > room.width();
    bool down = shown.height() > room.height();
    if (across && !down) down = shown.height() > room.height() - bar;
    if (down && !across) across = shown.width() > room.width() - bar;
    if (across) room.rheight() -= bar;
    if (down) room.rwidth() -= bar;
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
    horizontalScrollBar()->setSingleStep(std::max(1, room.width() / 20));
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - room.height()));
    verticalScrollBar()->setPageStep(room.height());
    verticalScrollBar()->setSingleStep(std::max(1, room.height() / 20));
    viewport()->setCursor(Scrollable() ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

bool PageCanvas::Scrollable() const {
    return horizontalScrollBar()->maximum() > 0 || verticalScrollBar()->maximum() > 0;
}

void PageCanvas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateBars();
}

void PageCanvas::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(viewport());
    const QSize room = viewport()->size();
    const QSize size = ShownSize();
    // Centred where it is smaller than the room, scrolled where it is larger.
    const int x =
        size.width() <= room.width() ? (room.width() - size.width()) / 2 : -horizontalScrollBar()->value();
    const int y =
        size.height() <= room.height() ? (room.height() - size.height()) / 2 : -verticalScrollBar()->value();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, ShownScale() < 1);
    painter.drawImage(QRect(QPoint(x, y), size), image_);
}

bool PageCanvas::event(QEvent* event) {
    // The scroll area takes the wheel over the page only; over its frame, or handed to the
    // canvas itself, it does the same.
    if (event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void PageCanvas::wheelEvent(QWheelEvent* event) {
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    // A fine wheel or a touchpad sends parts of a notch (120): a page is turned, or the zoom
    // changed, once they add up to one, and the page scrolls by each part at once.
    const auto whole = [this](int add) {
        wheelRest_ += add;
        const int steps = wheelRest_ / 120;
        wheelRest_ -= steps * 120;
        return steps;
    };
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = whole(delta);
        // Fitted is the smallest; a zoom in from it starts at the whole zoom shown.
        if (steps == 0 || (zoom_ == 0 && steps < 0)) return;
        const int from = zoom_ == 0 ? static_cast<int>(std::floor(ShownScale())) : zoom_;
        if (OnZoom) OnZoom(std::clamp(from + steps, 1, kMaxZoom));
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    const int by = delta * 3 * bar->singleStep() / 120;
    bar->setValue(before - (by != 0 ? by : delta > 0 ? 1 : -1));
    if (bar->value() != before) {
        wheelRest_ = 0;
        return;
    }
    // At the page's end already: the wheel goes on to the next page, shown from its top, or back
    // to the page before, shown from its bottom, as if the pages were one long strip.
    const int steps = whole(delta);
    if (steps != 0 && OnWheel && OnWheel(steps) && steps > 0) ShowEnd();
}

void PageCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Scrollable()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    dragFrom_ = event->position().toPoint();
    dragValues_ = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
    viewport()->setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void PageCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // The page follows the hand.
    const QPoint moved = event->position().toPoint() - dragFrom_;
    horizontalScrollBar()->setValue(dragValues_.x() - moved.x());
    verticalScrollBar()->setValue(dragValues_.y() - moved.y());
    event->accept();
}

void PageCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    dragging_ = false;
    viewport()->setCursor(Scrollable() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    event->accept();
}

void PageCanvas::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}
