#include "PultaroApp/widgets/drawing/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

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
        placeNear(window_, opener_);
        placedAt_ = window_->pos();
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

int tallestContentHeight(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return QWIDGETSIZE_MAX;
    const int frame = window.frameGeometry().height() - window.height();
    return screen->availableGeometry().height() - (frame > 0 ? frame : kWindowFrameAllowance);
}

void placeNear(QWidget* window, const QWidget* anchor, const std::vector<QRect>& open) {
    if (!window) return;
    const bool anchored = anchor && anchor->isVisible();
    QScreen* screen = anchored ? anchor->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame around the window's contents, as far as it is known yet.
    const QRect frame = window->frameGeometry();
    const QSize margins = frame.size() - window->size();
    // The least its layout (or its own minimum) lets it be; a side without one is not cut.
    QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    if (minimum.width() > 0) minimum.rwidth() += margins.width();
    if (minimum.height() > 0) minimum.rheight() += margins.height();
    const QRect placed =
        placementNear(area, anchored ? anchor->frameGeometry() : QRect(), frame.size(), {minimum, open});
    if (placed.size() != frame.size()) window->resize(placed.size() - margins);
    window->move(window->pos() + placed.topLeft() - frame.topLeft());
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
