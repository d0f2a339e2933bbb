#pragma once
// Every window the application opens from the dock is placed by one rule
// (widgets/drawing/WindowPlacement.h) the first time it shows: beside the
// dock, wholly on the screen with its window manager's frame (placed again
// once that frame is known), stepped past the dock's windows already open
// at that place. Later showings keep where the user put it, on the screen.
// Sheets and alerts of other windows are theirs to place; the dock, the
// toasts (frameless, placed by themselves), menus, tool tips and pop-ups are
// left alone.

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace pn {

class OpenedWindowPlacement final : public QObject {
  public:
    // `dock` answers the dock window, none before it exists.
    explicit OpenedWindowPlacement(std::function<QWidget*()> dock, QObject* parent = nullptr);

    // Whether the rule places this window when it shows.
    bool placesWindow(const QWidget& window) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<QWidget*()> dock_;
    // The windows placed so far, whose places a new one steps past while they show.
    std::vector<QPointer<QWidget>> placed_;
};

}  // namespace pn
