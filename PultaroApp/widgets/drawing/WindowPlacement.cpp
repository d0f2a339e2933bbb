#include "PultaroApp/widgets/drawing/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "PultaroApp/widgets/drawing/DrawingAdditions.h"

namespace pn {

namespace {

constexpr int kGap = 8;  // between the opener and the window
// A window manager's title bar and borders, before the window has them.
constexpr int kWindowFrameAllowance = 40;
// How far each window steps past one already open at its place, and at most how many steps.
constexpr int kPlacementCascadeStep = 24;
constexpr int kMostPlacementCascadeSteps = 12;

enum class PlacementSide { Right, Left, Below, Above };
constexpr PlacementSide kPlacementSides[] = {PlacementSide::Right, PlacementSide::Left, PlacementSide::Below,
                                             PlacementSide::Above};

// The start moved into [low, high - length], the low end winning when the length does not fit.
int slideInto(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length)); }

// The frame on that side of the anchor, cut to the room there but no
// smaller than `least`, slid along the side into the area; empty when the
// room is less than `least`.
QRect frameBesideAnchor(PlacementSide side, const QRect& area, const QRect& anchor, const QSize& size,
                        const QSize& least) {
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    const int anchorRight = anchor.x() + anchor.width();
    const int anchorBottom = anchor.y() + anchor.height();
    QRect frame;
    switch (side) {
        case PlacementSide::Right: {
            const int width = std::min(size.width(), areaRight - anchorRight - kGap);
            if (width < least.width()) return {};
            frame = QRect(anchorRight + kGap, anchor.y(), width, size.height());
            break;
        }
        case PlacementSide::Left: {
            const int width = std::min(size.width(), anchor.x() - kGap - area.x());
            if (width < least.width()) return {};
            frame = QRect(anchor.x() - kGap - width, anchor.y(), width, size.height());
            break;
        }
        case PlacementSide::Below: {
            const int height = std::min(size.height(), areaBottom - anchorBottom - kGap);
            if (height < least.height()) return {};
            frame = QRect(anchor.x(), anchorBottom + kGap, size.width(), height);
            break;
        }
        case PlacementSide::Above: {
            const int height = std::min(size.height(), anchor.y() - kGap - area.y());
            if (height < least.height()) return {};
            frame = QRect(anchor.x(), anchor.y() - kGap - height, size.width(), height);
            break;
        }
    }
    // Slid along the anchor's side only: across it would cover the anchor.
    if (side == PlacementSide::Right || side == PlacementSide::Left)
        frame.moveTop(slideInto(frame.y(), frame.height(), area.y(), areaBottom));
    else
        frame.moveLeft(slideInto(frame.x(), frame.width(), area.x(), areaRight));
    return frame;
}

// The frame around the window's contents as far as it is known: none before
// the window is made, and none before a window manager has framed it. Asked
// of its platform window, which hears of the frame first.
QMargins frameMarginsOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QRect frameOf(const QWidget& window) { return window.geometry().marginsAdded(frameMarginsOf(window)); }

QRect screenAreaFor(const QWidget* anchor) {
    const QScreen* screen = anchor && anchor->isVisible() ? anchor->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Runs a window's placement once more when the window is next on the
// screen (see placeNowAndOnceFramed). Kept with the window and armed by each
// placement made while the window is not on the screen.
class PlacementOnceFramed final : public QObject {
  public:
    explicit PlacementOnceFramed(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QStringLiteral("pn.placementOnceFramed"));
        window->installEventFilter(this);
    }
    void arm(std::function<void()> place) {
        place_ = std::move(place);
        watchPlatformWindow();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window has its platform window once it shows, a new one after some hidings.
        if (watched == window_ && event->type() == QEvent::Show) watchPlatformWindow();
        if (watched == handle_ && event->type() == QEvent::Expose && handle_->isExposed() && place_)
            std::exchange(place_, nullptr)();
        return false;
    }

  private:
    void watchPlatformWindow() {
        QWindow* handle = window_->windowHandle();
        if (!handle || handle == handle_) return;
        handle_ = handle;
        handle_->installEventFilter(this);
    }

    QWidget* window_;
    QPointer<QWindow> handle_;
    std::function<void()> place_;
};

// Keeps a dialog beside its opener while the dialog shows (see placeBeside).
class DialogBesideOpener final : public QObject {
  public:
    DialogBesideOpener(QWidget* window, QWidget* opener) : QObject(window), window_(window), opener_(opener) {
        setObjectName(QStringLiteral("pn.besideOpener"));
        opener->installEventFilter(this);
    }
    bool follows(const QWidget* opener) const { return opener_ == opener; }
    void place() {
        if (!window_) return;
        placeNowAndOnceFramed(window_, [this] {
            if (!window_) return;
            placeNear(window_, opener_);
            placedAt_ = window_->pos();
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
        if (moved && watched == opener_ && window_ && window_->isVisible() && window_->pos() == placedAt_) place();
        return false;
    }

  private:
    QPointer<QWidget> window_;
    QPointer<QWidget> opener_;
    QPoint placedAt_;
};

}  // namespace

QRect placementNear(const QRect& area, const QRect& anchor, const QSize& size, const PlacementRoom& room) {
    const QSize fitted(std::min(size.width(), area.width()), std::min(size.height(), area.height()));
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    const auto inside = [&](QRect frame) {
        frame.moveLeft(slideInto(frame.x(), frame.width(), area.x(), areaRight));
        frame.moveTop(slideInto(frame.y(), frame.height(), area.y(), areaBottom));
        return frame;
    };
    const auto centredOn = [&](const QRect& on) {
        return QRect(on.x() + on.width() / 2 - fitted.width() / 2, on.y() + on.height() / 2 - fitted.height() / 2,
                     fitted.width(), fitted.height());
    };
    const auto taken = [&](const QRect& frame) {
        return std::any_of(room.open.begin(), room.open.end(), [&frame](const QRect& open) {
            return std::abs(open.x() - frame.x()) < kPlacementCascadeStep &&
                   std::abs(open.y() - frame.y()) < kPlacementCascadeStep;
        });
    };
    // Stepped down and to the right (or along one of the two) past the open
    // windows' places, as far as `fits` allows; left where it was otherwise.
    const auto cascaded = [&](const QRect& frame, const auto& fits) {
        for (int step = 0; step <= kMostPlacementCascadeSteps; ++step) {
            for (const QPoint direction : {QPoint(1, 1), QPoint(1, 0), QPoint(0, 1)}) {
                const QRect moved = frame.translated(direction * step * kPlacementCascadeStep);
                if (fits(moved) && !taken(moved)) return moved;
            }
        }
        return frame;
    };
    const auto inArea = [&](const QRect& frame) { return area.contains(frame); };
    if (anchor.isEmpty()) return cascaded(inside(centredOn(area)), inArea);

    const auto besideIt = [&](const QRect& frame) { return area.contains(frame) && !frame.intersects(anchor); };
    // At the window's size first; then cut to the room, down to its minimum.
    const QSize least(room.minimum.width() > 0 ? std::min(room.minimum.width(), fitted.width()) : fitted.width(),
                      room.minimum.height() > 0 ? std::min(room.minimum.height(), fitted.height()) : fitted.height());
    for (const QSize& smallest : {fitted, least}) {
        for (const PlacementSide side : kPlacementSides) {
            const QRect frame = frameBesideAnchor(side, area, anchor, fitted, smallest);
            if (!frame.isEmpty() && besideIt(frame)) return cascaded(frame, besideIt);
        }
        if (least == fitted) break;
    }
    return cascaded(inside(centredOn(anchor)), inArea);
}

QRect contentsPlacementNear(const QRect& area, const QRect& anchor, const QSize& contents, const QMargins& frame,
                            const PlacementRoom& room) {
    QSize minimum = room.minimum;
    if (minimum.width() > 0) minimum.rwidth() += frame.left() + frame.right();
    if (minimum.height() > 0) minimum.rheight() += frame.top() + frame.bottom();
    return placementNear(area, anchor, contents.grownBy(frame), {minimum, room.open}).marginsRemoved(frame);
}

int tallestContentHeight(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return QWIDGETSIZE_MAX;
    const QMargins margins = frameMarginsOf(window);
    const int frame = margins.top() + margins.bottom();
    return screen->availableGeometry().height() - (frame > 0 ? frame : kWindowFrameAllowance);
}

void placeNear(QWidget* window, const QWidget* anchor, const std::vector<QRect>& open) {
    if (!window) return;
    const QRect area = screenAreaFor(anchor);
    if (area.isEmpty()) return;
    const bool anchored = anchor && anchor->isVisible();
    // The least its layout (or its own minimum) lets it be; a side without one is not cut.
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    const QMargins frame = frameMarginsOf(*window);
    const QRect contents = contentsPlacementNear(area, anchored ? frameOf(*anchor) : QRect(), window->size(),
                                                 frame, {minimum, open});
    if (!frame.isNull()) {
        window->setGeometry(contents);
        return;
    }
    // Not framed yet: moved by its corner, which a window not made yet keeps
    // for its frame once it has one.
    window->resize(contents.size());
    window->move(contents.topLeft());
}

void placeNowAndOnceFramed(QWidget* window, std::function<void()> place) {
    if (!window || !place) return;
    place();
    const QWindow* handle = window->windowHandle();
    if (handle && handle->isExposed()) return;
    PlacementOnceFramed* later = nullptr;
    for (QObject* child : window->children())
        if (auto* candidate = dynamic_cast<PlacementOnceFramed*>(child)) later = candidate;
    if (!later) later = new PlacementOnceFramed(window);
    later->arm(std::move(place));
}

void keepBeside(QWidget* window, const QWidget* anchor) {
    if (!window) return;
    if (!anchor || !anchor->isVisible()) {
        keepOnScreen(window);
        return;
    }
    const QRect frame = frameOf(*window);
    if (screenAreaFor(anchor).contains(frame) && !frame.intersects(frameOf(*anchor))) return;
    placeNear(window, anchor);
}

void placeBeside(QWidget* window, QWidget* opener) {
    if (!window) return;
    window->setProperty(kPlacedNearOpenerProperty, true);
    if (!opener) {
        placeNear(window, nullptr);
        return;
    }
    DialogBesideOpener* follower = nullptr;
    for (QObject* child : window->children()) {
        auto* candidate = dynamic_cast<DialogBesideOpener*>(child);
        if (candidate && candidate->follows(opener)) follower = candidate;
    }
    if (!follower) follower = new DialogBesideOpener(window, opener);
    follower->place();
}

}  // namespace pn
