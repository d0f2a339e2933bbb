/*
 * Lets the user arrange a working copy of the technology order, technologies_, in a list that is
 * only a picture of it. A drop is turned into row numbers, dropRows computes the new order from
 * them, and the list is refilled. Accept hands the copy to the pane and closes the sheet with a
 * result code; the sheet's finished signal brings that code to sheetDidEnd, which shows an alert
 * if the order was refused. The sheet is made on the first run and reused while the parent window
 * stays the same.
 */
#include "PultaroApp/preferences/connections/KVTechnologyPriorityEditor.h"

#include <QDialog>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "PultaroApp/preferences/connections/TechnologyPriorityControl.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"

namespace {

constexpr int kRowHeight = 32;

// The rows move by dragging them between rows; the editor, not the list,
// keeps the order, so a drop only tells which rows go where.
class TechnologyList final : public QListWidget {
  public:
    std::function<void(const QList<int>&, int, pn::DropPlace)> onDrop;

  protected:
    // The base class runs first because it works out the drop indicator's position, which the test
    // below reads. Its acceptance is then withdrawn for drags from elsewhere and for a position on
    // top of a row.
    void dragMoveEvent(QDragMoveEvent* event) override {
        QListWidget::dragMoveEvent(event);
        if (event->source() != this || dropIndicatorPosition() == QAbstractItemView::OnItem) event->ignore();
    }
    void dropEvent(QDropEvent* event) override {
        if (event->source() != this) {
            event->ignore();
            return;
        }
        // A drop becomes the number of the row it lands above. Below row 0 gives 1, the same gap
        // as above row 1; a drop on the empty area keeps count(), the end of the list.
        const QModelIndex at = indexAt(event->position().toPoint());
        int row = count();
        pn::DropPlace place = pn::DropPlace::BetweenRows;
        if (at.isValid()) {
            switch (dropIndicatorPosition()) {
                case QAbstractItemView::AboveItem:
                    row = at.row();
                    break;
                case QAbstractItemView::BelowItem:
                    row = at.row() + 1;
                    break;
                case QAbstractItemView::OnItem:
                    row = at.row();
                    place = pn::DropPlace::OntoRow;
                    break;
                case QAbstractItemView::OnViewport:
                    break;
            }
        }
        QList<int> dragged;
        for (const QModelIndex& index : selectedIndexes()) dragged << index.row();
        // The list is reloaded from the editor; it must not move rows itself.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        // Comes last because the handler refills this list, after which the index found above no
        // longer refers to anything.
        if (onDrop) onDrop(dragged, row, place);
    }
};

}  // namespace

KVTechnologyPriorityEditor::KVTechnologyPriorityEditor(Pane pane,
                                                       std::function<QString(const QString&)> localize)
    : pane_(std::move(pane)), localize_(std::move(localize)) {}

// The buttons' handlers hold a pointer to this editor, so the widgets must not outlive it. The
// guarded pointers are null if a parent window has already deleted them, and deleting null does
// nothing.
KVTechnologyPriorityEditor::~KVTechnologyPriorityEditor() {
    delete sheet_.data();
    delete refusalAlert_.data();
}

QDialog* KVTechnologyPriorityEditor::sheet() const { return sheet_; }

QMessageBox* KVTechnologyPriorityEditor::refusalAlert() const { return refusalAlert_; }

// Replaces whatever order an earlier run left behind, including one that was cancelled. A new
// sheet is made for a different window, or when the old sheet was deleted along with its window.
// The table is filled after that because makeSheet creates it. open() returns at once, so the
// outcome arrives through the finished signal.
void KVTechnologyPriorityEditor::runForTechnologies(const QStringList& technologies, QWidget* parentWindow) {
    technologies_ = technologies;
    if (!sheet_ || parentWindow_ != parentWindow) makeSheet(parentWindow);
    reloadTable();
    sheet_->open();
}

void KVTechnologyPriorityEditor::makeSheet(QWidget* parentWindow) {
    delete sheet_.data();
    parentWindow_ = parentWindow;
    auto* sheet = new QDialog(parentWindow);
    sheet_ = sheet;
    sheet->setObjectName(QStringLiteral("technologyPriorityEditor"));
    sheet->setWindowTitle(localize_(QStringLiteral("window.network.profiles.priority.editor.title")));
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(12);
    auto* text =
        pn::plainLabel(localize_(QStringLiteral("window.network.profiles.priority.editor.text")), sheet);
    text->setObjectName(QStringLiteral("techEditorText"));
    text->setWordWrap(true);
    layout->addWidget(text);

    // Created without a parent; adding it to the layout below makes the sheet its owner, so table_
    // is replaced each time a sheet is made.
    auto* list = new TechnologyList;
    table_ = list;
    table_->setObjectName(QStringLiteral("table"));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setDragDropMode(QAbstractItemView::InternalMove);
    table_->setDragDropOverwriteMode(false);
    table_->setDropIndicatorShown(true);
    table_->setIconSize(QSize(24, 24));
    // Room for three rows and the frame: with a frame of 1 pixel, 3 * 32 + 2 = 98 pixels. A longer
    // list scrolls.
    table_->setFixedHeight(3 * kRowHeight + 2 * table_->frameWidth());
    list->onDrop = [this](const QList<int>& dragged, int row, pn::DropPlace place) { dropRows(dragged, row, place); };
    layout->addWidget(table_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancelButton = new QPushButton(localize_(QStringLiteral("button.label.cancel")), sheet);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* acceptButton = new QPushButton(localize_(QStringLiteral("button.label.accept")), sheet);
    acceptButton->setObjectName(QStringLiteral("acceptButton"));
    acceptButton->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addWidget(acceptButton);
    layout->addLayout(buttons);
    QObject::connect(acceptButton, &QPushButton::clicked, sheet, [this] { accept(); });
    QObject::connect(cancelButton, &QPushButton::clicked, sheet, [this] { cancel(); });
    // Escape and the window's close button end it as Cancel does.
    QObject::connect(sheet, &QDialog::finished, sheet, [this](int code) { sheetDidEnd(code); });
    sheet->setMinimumWidth(320);
}

void KVTechnologyPriorityEditor::reloadTable() {
    if (!table_) return;
    table_->clear();
    for (const QString& technology : technologies_) {
        auto* item = new QListWidgetItem(technologyIcon(technology).pixmap(table_->devicePixelRatioF()),
                                         localize_(pn::technologyNameKey(technology)));
        item->setData(Qt::UserRole, technology);
        item->setSizeHint(QSize(0, kRowHeight));
        // Qt::ItemIsDropEnabled is left out, so a row can be dragged but does not offer itself as
        // a target to drop onto.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        table_->addItem(item);
    }
}

// The pane hears nothing of a drop; only the working copy changes. When orderAfterDrop gives no
// order, both the copy and the list stay as they were.
bool KVTechnologyPriorityEditor::dropRows(const QList<int>& dragged, int row, pn::DropPlace place) {
    const std::optional<QStringList> order = pn::orderAfterDrop(technologies_, dragged, row, place);
    if (!order) return false;
    // The dragged numbers refer to the old order, so the technology's name is taken before that
    // order is replaced. The name then finds the new row: if the dragged technology is now first,
    // indexOf gives 0 and row 0 is selected.
    QString moved;
    for (int index = 0; index < technologies_.size() && moved.isEmpty(); ++index)
        if (dragged.contains(index)) moved = technologies_[index];
    technologies_ = *order;
    reloadTable();
    // The moved row stays selected at its new place.
    if (table_) table_->setCurrentRow(static_cast<int>(technologies_.indexOf(moved)));
    return true;
}

void KVTechnologyPriorityEditor::accept() {
    if (!sheet_) return;
    // A reason left from an earlier refusal must not appear in a later alert. The new one has to
    // be in place before done(), which emits finished and so runs sheetDidEnd before it returns.
    refusalReason_.clear();
    const bool applied = pane_.saveTechnologyOrder(technologies_, &refusalReason_);
    sheet_->done(applied ? kAccepted : kRefused);
    // Called after a refusal as well, so the pane shows the order it really has. The alert does
    // not hold this up, since it is opened without waiting for an answer.
    pane_.technologyOrderSettled();
}

void KVTechnologyPriorityEditor::cancel() {
    if (sheet_) sheet_->done(kCancelled);
}

// Escape ends a dialog with code 0, equal to kCancelled, so it returns here without an alert, as
// does kAccepted. Only kRefused, which accept() alone passes, goes further.
void KVTechnologyPriorityEditor::sheetDidEnd(int returnCode) {
    if (returnCode != kRefused) return;
    LC_LOG_WARN("The new technology priority was not applied");
    delete refusalAlert_.data();
    QString message = localize_(QStringLiteral("Unable to save the changes in technology"));
    if (!refusalReason_.isEmpty()) message += QStringLiteral("\n\n") + refusalReason_;
    // The alert belongs to the parent window because the sheet is closing. It deletes itself when
    // closed, which sets refusalAlert_ back to null.
    auto* alert = pn::plainMessageBox(QMessageBox::Warning, QString(),
                                      localize_(QStringLiteral("Unable to change the priorities")), message,
                                      parentWindow_);
    refusalAlert_ = alert;
    alert->setObjectName(QStringLiteral("techPriorityRefusedAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->addButton(localize_(QStringLiteral("OK")), QMessageBox::AcceptRole);
    alert->open();
}
