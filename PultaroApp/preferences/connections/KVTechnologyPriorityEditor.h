#pragma once
// The technology priority editor: a window-modal sheet over the preferences
// window with the technologies in priority order, reordered by dragging
// them between rows, and Accept and Cancel. Accept asks the Connections pane
// to write the new order and tells the user when that was refused; Cancel
// changes nothing. Made once with the pane; each run starts from the order
// it is given.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "PultaroApp/preferences/connections/TechnologyPriority.h"

class QDialog;
class QListWidget;
class QMessageBox;
class QWidget;

class KVTechnologyPriorityEditor final {
  public:
    // How the sheet ended.
    static constexpr int kAccepted = 1;
    static constexpr int kCancelled = 0;
    static constexpr int kRefused = -2;

    // What Accept asks of the Connections pane that made the editor: to write
    // the order (false, with the reason, when refused), then to show the
    // order it keeps.
    struct Pane {
        std::function<bool(const QStringList& technologies, QString* reason)> saveTechnologyOrder;
        std::function<void()> technologyOrderSettled;
    };

    KVTechnologyPriorityEditor(Pane pane, std::function<QString(const QString&)> localize);
    ~KVTechnologyPriorityEditor();
    KVTechnologyPriorityEditor(const KVTechnologyPriorityEditor&) = delete;
    KVTechnologyPriorityEditor& operator=(const KVTechnologyPriorityEditor&) = delete;

    // Shows `technologies` and opens the sheet on `parentWindow`.
    void runForTechnologies(const QStringList& technologies, QWidget* parentWindow);
    const QStringList& technologies() const { return technologies_; }

    // A drop of the rows `dragged` at `row`; false when refused (the order stays).
    bool dropRows(const QList<int>& dragged, int row, pn::DropPlace place);

    // The sheet's buttons.
    void accept();
    void cancel();

    // The sheet while it is made, and the alert of a refused order while it shows.
    QDialog* sheet() const;
    QListWidget* table() const { return table_; }
    QMessageBox* refusalAlert() const;

  private:
    void makeSheet(QWidget* parentWindow);
    void reloadTable();
    void sheetDidEnd(int returnCode);

    Pane pane_;
    std::function<QString(const QString&)> localize_;
    QStringList technologies_;
    QString refusalReason_;
    QPointer<QDialog> sheet_;
    QPointer<QWidget> parentWindow_;
    QListWidget* table_ = nullptr;
    QPointer<QMessageBox> refusalAlert_;
};
