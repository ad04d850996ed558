#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <functional>

// The page as it is shown: crisp (nearest neighbour) at a whole zoom, centred where it is
// smaller than the room, scrolled (scroll bars, dragging, the wheel) where it is larger. Fitted
// to the window it is always shown whole, below its own size when the window is that small.
class PageCanvas : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kMaxZoom = 8;

    explicit PageCanvas(QWidget* parent = nullptr);
    // Shows a page from its top.
    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }
    // 0: fitted to the window, else 1 to kMaxZoom.
    void SetZoom(int zoom);
    // The whole zoom shown: the chosen one, or the largest that fits (1 when even that does not).
    int ShownZoom() const;
    // The scale the page is painted at; below 1 only when fitted into a window smaller than it.
    double ShownScale() const;
    // Scrolls a zoomed page a screen down (direction > 0) or up; false when its end (or start)
    // is in view already, so that a key can turn the page instead.
    bool ScrollScreen(int direction);
    // Shows the page from its end, as one turned back to from the page after it.
    void ShowEnd();

    // The wheel past the page's end (steps < 0) or start (steps > 0): turns the page, true when
    // it did.
    std::function<bool(int steps)> OnWheel;
    // Ctrl with the wheel: the zoom asked for, 0 for fitted.
    std::function<void(int zoom)> OnZoom;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The view's keys turn pages; the scroll area's own would scroll instead.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize ShownSize() const;
    void UpdateBars();
    bool Scrollable() const;

    QImage image_;
    int zoom_ = 0;
    bool dragging_ = false;
    QPoint dragFrom_;
    QPoint dragValues_;
    // The part of a wheel notch not yet acted on.
    int wheelRest_ = 0;
};
