/*
 * Builds the contacts window and translates between its widgets and the signals its owner listens
 * to; it never touches the address book itself. Clicks, double clicks, menu choices and typed
 * search text leave as signals, and people come in through showPeople, which replaces the table's
 * contents and puts the selection back by person id. What is enabled depends on two things,
 * available_ and the table's selection, and applyToolbar recomputes it whenever either may have
 * changed. The constructor's order matters, because applyToolbar reaches into the toolbar, the
 * search field, the table and the context menu, so they must exist before its first call.
 */
#include "PultaroApp/sms/contacts/ui/ContactsWindow.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "PultaroApp/sms/contacts/ContactTableModel.h"
#include "PultaroApp/sms/contacts/ui/SearchHighlightDelegate.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"
#include "PultaroApp/widgets/buttons/PictureButton.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "PultaroApp/widgets/views/ZoneBanner.h"

namespace pn::sms {

ContactsWindow::ContactsWindow(Settings settings, QWidget* parent)
    : QWidget(parent, Qt::Window), settings_(std::move(settings)) {
    setObjectName(QStringLiteral("addressBookPanel"));
    setWindowTitle(settings_.title);
    resize(720, 520);

    // The same title picture goes in the third slot of the picture list for the operator's banner
    // and in the fourth for the plain one; the slot not used gets an empty name.
    const bool plain = settings_.plainBanner;
    const QString shownTitle = QStringLiteral("title_text");
    auto* banner = new pn::ZoneBanner(
        plain,
        {QStringLiteral("es_box_banner"), QStringLiteral("rest_box_banner"), plain ? QString() : shownTitle,
         plain ? shownTitle : QString()},
        {tr_("window.contacts.title"), tr_("window.contacts.button.help"), tr_("window.contacts.button.settings")},
        this);
    banner->setToolTips(tr_("dock.window.help.tooltip2"), tr_("dock.window.settings.tooltip2"));
    connect(banner, &pn::ZoneBanner::helpClicked, this, &ContactsWindow::helpRequested);
    connect(banner, &pn::ZoneBanner::settingsClicked, this, &ContactsWindow::settingsRequested);

    searchField_ = new QLineEdit(this);
    searchField_->setObjectName(QStringLiteral("searchField"));
    searchField_->setPlaceholderText(tr_("window.contacts.search"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setMaxLength(100);
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The delegate learns the new text before the signal goes out. The receiver may refill the
        // table at once, and the rows must then be painted with marks for the new search, not the
        // previous one.
        highlight_->setSearchText(text);
        emit searchChanged(text);
    });

    model_ = new ContactTableModel(settings_.localize, this);
    tableView_ = new QTableView(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setModel(model_);
    highlight_ = new SearchHighlightDelegate(tableView_);
    tableView_->setItemDelegate(highlight_);
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setShowGrid(false);
    tableView_->setAlternatingRowColors(true);
    tableView_->setWordWrap(false);
    tableView_->verticalHeader()->hide();
    tableView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font's height plus 6 pixels, so a 16 pixel font gives 22 pixel rows.
    // With word wrap off, a long value does not make its row taller.
    tableView_->verticalHeader()->setDefaultSectionSize(tableView_->fontMetrics().height() + 6);
    tableView_->horizontalHeader()->setHighlightSections(false);
    tableView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Connected only after setModel, because a QTableView gets a new selection model with each
    // model it is given; a connection made earlier would listen to the old one.
    connect(tableView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ContactsWindow::applyToolbar);
    // The signal's index is dropped. The receiver works from the selection, which the first press
    // of the double click has already put on that row.
    connect(tableView_, &QTableView::doubleClicked, this, &ContactsWindow::editRequested);
    // Needs tableView_, whose context menu policy and signal it sets up, and must come before the
    // closing applyToolbar, which reads the menu's actions.
    buildContextMenu();

    unavailable_ = pn::plainLabel(tr_("window.contacts.unavailable"), this);
    unavailable_->setObjectName(QStringLiteral("addressBookUnavailable"));
    unavailable_->setWordWrap(true);
    unavailable_->setAlignment(Qt::AlignCenter);
    unavailable_->setMargin(24);
    unavailable_->hide();

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 6, 10, 6);
    searchRow->addStretch();
    searchRow->addWidget(searchField_, 0);
    searchField_->setMinimumWidth(260);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner);
    layout->addWidget(buildToolbar());
    layout->addLayout(searchRow);
    // Table and text get the same stretch because they share one place: a hidden widget takes no
    // room in a layout, so whichever setAvailable shows fills the space below the search row.
    layout->addWidget(tableView_, 1);
    layout->addWidget(unavailable_, 1);
    // Sets the first state, nothing being selected yet: new and e-mail on, import on if canImport
    // says so, edit, delete and message off.
    applyToolbar();
}

QString ContactsWindow::tr_(const char* key) const { return settings_.localize(QString::fromLatin1(key)); }

// Makes one toolbar button with its picture above its title. The name is the object name, the
// picture a themed image's name and the title a localization key, so the width follows the
// translated text.
pn::KVRollOverButtonWithImages* ContactsWindow::toolbarButton(const char* name, const char* picture,
                                                              const char* title) {
    auto* button = new pn::KVRollOverButtonWithImages(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(tr_(title));
    button->setOriginalImage(pn::themedImageNamed(QString::fromLatin1(picture)));
    button->setTitlePosition(pn::PictureButton::TitlePosition::BelowPicture);
    // Wide enough for its title, which must not be cut short.
    const int titleWidth = QFontMetrics(button->font()).horizontalAdvance(button->text());
    // At least 72 pixels wide, else the title plus 16: a 40 pixel title gives 72, an 80 pixel one
    // gives 96.
    button->setFixedSize(std::max(72, titleWidth + 16), 48);
    // A click leaves the keyboard focus where it was, in the table or the search field.
    button->setFocusPolicy(Qt::NoFocus);
    if (!settings_.plainBanner) button->changeTextColor(pn::KVRollOverButtonWithImages::normalTitleColor());
    return button;
}

// Creates the six buttons that applyToolbar later switches and ties each to a request signal. The
// buttons start as children of the window and move to the bar when its layout, already installed
// on it, takes them in.
QWidget* ContactsWindow::buildToolbar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("contactsToolbar"));
    // The id selector keeps the border on the bar alone; a bare rule would be inherited by the
    // buttons inside it.
    bar->setStyleSheet(QStringLiteral("#contactsToolbar { border-bottom: 1px solid #c8ccd0; }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(2);
    newContact_ = toolbarButton("newContactView", "nuevocontacto", "toolbar.contacts.new");
    editContact_ = toolbarButton("editContactView", "editarcontacto", "toolbar.contacts.edit");
    deleteContact_ = toolbarButton("deleteContactView", "borrarcontacto", "toolbar.contacts.delete");
    sendMessage_ = toolbarButton("sendMessageView", "sms-addressbook", "toolbar.contacts.sms");
    sendEmail_ = toolbarButton("sendEmailView", "mail", "toolbar.contacts.email");
    importContact_ = toolbarButton("importContactView", "importar", "toolbar.contacts.import");
    row->addWidget(newContact_);
    row->addWidget(editContact_);
    row->addWidget(deleteContact_);
    row->addSpacing(24);
    row->addWidget(sendMessage_);
    row->addWidget(sendEmail_);
    row->addStretch();
    row->addWidget(importContact_);
    connect(newContact_, &QPushButton::clicked, this, &ContactsWindow::addRequested);
    connect(editContact_, &QPushButton::clicked, this, &ContactsWindow::editRequested);
    connect(deleteContact_, &QPushButton::clicked, this, &ContactsWindow::removeRequested);
    connect(sendMessage_, &QPushButton::clicked, this, &ContactsWindow::messageRequested);
    connect(sendEmail_, &QPushButton::clicked, this, &ContactsWindow::mailRequested);
    connect(importContact_, &QPushButton::clicked, this, &ContactsWindow::importRequested);
    return bar;
}

void ContactsWindow::buildContextMenu() {
    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("contextMenu"));
    // Adds one entry and forwards its trigger to the given signal, the same one the matching
    // toolbar button emits, so that both ways lead to one handler.
    auto item = [&](const char* picture, const char* title, void (ContactsWindow::*requested)()) {
        QAction* action = contextMenu_->addAction(tr_(title));
        action->setIcon(QIcon(pn::themedImageNamed(QString::fromLatin1(picture)).pixmap(2)));
        connect(action, &QAction::triggered, this, requested);
        return action;
    };
    // The order of these entries is relied on by applyToolbar, which finds them by position, the
    // separator included. Moving or adding one here means changing the positions there.
    item("sms-addressbook", "toolbar.contacts.sms", &ContactsWindow::messageRequested);
    item("mail", "toolbar.contacts.email", &ContactsWindow::mailRequested);
    contextMenu_->addSeparator();
    item("borrarcontacto", "toolbar.contacts.delete", &ContactsWindow::removeRequested);
    item("editarcontacto", "toolbar.contacts.edit", &ContactsWindow::editRequested);
    item("nuevocontacto", "toolbar.contacts.new", &ContactsWindow::addRequested);
    tableView_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tableView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // For a scroll area such as the table, Qt gives the point in the viewport's coordinates,
        // so the viewport maps it to the screen; mapping from the table itself would be off by any
        // frame or header.
        if (available_) contextMenu_->popup(tableView_->viewport()->mapToGlobal(at));
    });
}

// Recomputes every enabled state from scratch, so it can be called at any time once the window is
// built. New and e-mail need only the book, while edit, delete and message need a selected row as
// well.
void ContactsWindow::applyToolbar() {
    const bool selected = available_ && tableView_->selectionModel()->hasSelection();
    newContact_->setEnabled(available_);
    editContact_->setEnabled(selected);
    deleteContact_->setEnabled(selected);
    sendMessage_->setEnabled(selected);
    sendEmail_->setEnabled(available_);
    importContact_->setEnabled(available_ && settings_.canImport);
    searchField_->setEnabled(available_);
    // Positions 0, 3 and 4 are message, delete and edit. E-mail (1) and new (5) are left enabled,
    // as the menu opens only while the book is available.
    const QList<QAction*> actions = contextMenu_->actions();
    // Message, e-mail, separator, delete, edit, new: those about the selection want one.
    for (int item : {0, 3, 4}) actions.at(item)->setEnabled(selected);
}

void ContactsWindow::setAvailable(bool available) {
    available_ = available;
    tableView_->setVisible(available);
    unavailable_->setVisible(!available);
    applyToolbar();
}

QString ContactsWindow::searchText() const { return searchField_->text(); }

// Ids are collected before the model changes, since row numbers mean nothing in the new list. If
// the person in row 2 moves to row 0, row 0 ends up selected; someone no longer listed simply
// drops out of the selection.
void ContactsWindow::showPeople(std::vector<platform::Person> people) {
    QSet<QString> selectedIds;
    for (const platform::Person& person : selectedPeople()) selectedIds.insert(person.id);
    model_->setPeople(std::move(people));
    std::vector<int> rows;
    for (const QString& id : selectedIds) {
        if (const std::optional<int> row = model_->rowOf(id)) rows.push_back(*row);
    }
    selectRows(rows);
    // Called even though selectionChanged is connected: Qt clears a selection without that signal
    // when a model is reset, and the buttons would then stay enabled with nobody selected.
    applyToolbar();
}

std::vector<platform::Person> ContactsWindow::selectedPeople() const {
    QList<int> rows;
    for (const QModelIndex& index : tableView_->selectionModel()->selectedRows()) rows << index.row();
    // selectedRows promises no order, so the rows are sorted to give the people as the table shows
    // them. Callers that want one person take the first.
    std::sort(rows.begin(), rows.end());
    std::vector<platform::Person> people;
    for (int row : rows) {
        if (std::optional<platform::Person> person = model_->personAt(row)) people.push_back(std::move(*person));
    }
    return people;
}

// Replaces the selection with whole rows; an empty list clears it.
void ContactsWindow::selectRows(const std::vector<int>& rows) {
    QItemSelection selection;
    for (int row : rows)
        selection.select(model_->index(row, 0), model_->index(row, ContactTableModel::ColumnCount - 1));
    tableView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The first given row becomes the current one, from which the arrow keys move on. NoUpdate
    // keeps this from altering the selection just made.
    if (!rows.empty())
        tableView_->selectionModel()->setCurrentIndex(model_->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
}

}  // namespace pn::sms
