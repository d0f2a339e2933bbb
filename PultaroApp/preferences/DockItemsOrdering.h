#pragma once
// What the Dock pane reads and changes of the dock: the items it shows in
// dock order, how far the window shows them without the "more" menu, and the
// moves that change the stored order. The shell hands the dock window over
// through it, so the pane needs nothing of the shell.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct DockItemRow {
    QString uid;
    QString name;
};

class DockItemsOrdering {
  public:
    virtual ~DockItemsOrdering() = default;
    virtual std::vector<DockItemRow> dockItems() const = 0;
    // The index of the last item the window shows itself.
    virtual int lastIndex() const = 0;
    // False (and nothing moves) when a move would leave the order.
    virtual bool moveDockablesByOffset(const QStringList& uids, int offset) = 0;
    virtual void moveDockables(const QStringList& uids, int toIndex) = 0;
    // Called after the dock has laid its items out again (a move, a resize,
    // an item added or removed).
    virtual void observeLayoutChanges(std::function<void()> onChange) = 0;
};
