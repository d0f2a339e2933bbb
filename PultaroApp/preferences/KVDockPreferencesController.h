#pragma once
// The Dock pane: the dock's items in dock order, with buttons (and drag and
// drop) that move the selected item, and whether the dock stays visible or
// hides itself when the pointer leaves it. Items the window shows itself
// are in bold, those only its "more" menu offers in plain type.

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "PultaroApp/preferences/DockItemsOrdering.h"
#include "PultaroApp/preferences/contracts/KVPreferencesViewController.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QTableWidget;
class QTabWidget;

namespace platform {
class Defaults;
}

class KVDockPreferencesController final : public KVPreferencesViewController {
  public:
    struct Services {
        DockItemsOrdering& dock;
        platform::Defaults& defaults;
        std::function<QString(const QString&)> localize;
        // The zone's wording of a text where it has one (the toolbar label, the tab).
        std::function<QString(const QString&)> zoneLocalize;
        bool isDE = false;
        QString subzone;
        QIcon image;
    };
    explicit KVDockPreferencesController(Services services);

    // The choice of the visibility cells: non-zero keeps the dock visible.
    void changeVisibleOptions(int tag);
    void moveUp();
    void moveDown();
    // A drop between rows: the selected items go to `row`.
    void moveSelectedTo(int row);
    // The dock laid its items out again: the rows and buttons follow.
    void dockLayoutChanged();

    // The uids of the rows, and of the selected ones.
    QStringList rowIdentifiers() const;
    QStringList selectedIdentifiers() const;
    void selectRow(int row);

  protected:
    QWidget* makeView() override;

  private:
    void reloadTable();
    void updateButtons();
    void moveSelection(int offset);

    Services services_;
    QLabel* text_ = nullptr;
    QTableWidget* tableView_ = nullptr;
    QTabWidget* dockTabs_ = nullptr;
    QButtonGroup* visibledockoptions_ = nullptr;
    QAbstractButton* upButton_ = nullptr;
    QAbstractButton* downButton_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
