/*
 * Runs the window-modal sheet that turns typed fields or a picked scan row into a wireless
 * profile. run() builds the widgets on first use, resets them, loads a given profile and opens the
 * sheet; its finished signal leads to sheetEnded(), which makes the profile and calls the callback
 * if the sheet was accepted. Mode and security changes go through refresh(), which derives
 * visibility, buttons and size from the current fields. In search mode startScan(), scanFinished()
 * and a timer form a loop that stopScanning() breaks by raising scanRound_. Callbacks given to the
 * scanner and the scheduler check the shared alive_ flag before touching the editor.
 */
#include "PultaroApp/preferences/connections/wifi/KVWifiProfileEditorWindowController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "PultaroApp/connection/wifi/KVWIFIDevice.h"
#include "PultaroApp/connection/wifi/KVWiFiSecurityModes.h"
#include "PultaroApp/preferences/connections/ConnectionsPaneNetwork.h"
#include "PultaroApp/preferences/connections/wifi/WifiProfileEditorRules.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "platform/wifi/WifiBackend.h"

namespace {

enum EditorNetworkColumn { kEditorNameColumn = 0, kEditorSignalColumn = 1, kEditorSecurityColumn = 2 };
constexpr int kEditorEntryTab = 0;
constexpr int kEditorSearchTab = 1;
// updateButtons() measures the refusal text at 425 - 2 * 18 = 389, the width left between the side
// margins. The height it gets fits only while wifiEditorWindowSize() returns a sheet of this same
// width.
constexpr int kEditorSheetWidth = 425;
constexpr int kEditorSideMargin = 18;

QLabel* editorFieldLabel(const QString& text, QWidget* parent) {
    auto* label = pn::plainLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Only the shown page counts for the stack's size, so the small entry page
// is not stretched to the search page's list.
void showEditorPage(QStackedWidget* stack, int index) {
    // A stacked layout takes the largest hint of its pages and counts an Ignored direction as
    // zero. All pages are set again on each switch, so the page being left gives up its claim.
    for (int i = 0; i < stack->count(); ++i)
        stack->widget(i)->setSizePolicy(i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                        i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    stack->setCurrentIndex(index);
}

// The scan list: a row is chosen by a press or the keys, never by the pointer
// sliding over rows with the button held. Every scan fills the list anew, and
// a slide after that would choose whichever network now sits under the
// pointer instead of the one pressed.
class NetworkPickTable final : public QTableWidget {
  public:
    using QTableWidget::QTableWidget;

  protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        // NoUpdate leaves the selection as it is. A null event, as for a selection made by code
        // such as the selectRow() in showNetworks(), falls through to the standard command.
        if (event != nullptr && event->type() == QEvent::MouseMove) return QItemSelectionModel::NoUpdate;
        return QTableWidget::selectionCommand(index, event);
    }
};

QPixmap editorRowPicture(const QString& name, QSizeF size, qreal scale) {
    return pn::namedImage(name).resized(size).pixmap(scale);
}

}  // namespace

KVWifiProfileEditorWindowController::KVWifiProfileEditorWindowController(Services services)
    : services_(std::move(services)) {}

KVWifiProfileEditorWindowController::~KVWifiProfileEditorWindowController() {
    *alive_ = false;
    if (rescanTimer_ != 0) services_.scheduler.cancel(rescanTimer_);
    // Null if the sheet was never built or if its parent window has already deleted it.
    if (!sheet_) return;
    if (ending_) {
        // The owner drops the editor from the end callback, inside the
        // sheet's own signal: let Qt delete the sheet once it has returned.
        sheet_->hide();
        // The sheet's destroyed signal then comes after the editor is gone; its handler holds its
        // own reference to the flag and returns at once.
        sheet_->deleteLater();
    } else {
        delete sheet_.data();
    }
}

QDialog* KVWifiProfileEditorWindowController::window() const { return sheet_.data(); }

// ---- The sheet ----

void KVWifiProfileEditorWindowController::buildWindow(QWidget* parent) {
    auto* sheet = new QDialog(parent);
    // The parent window owns the sheet, so it is held in a QPointer, which turns null if the
    // parent deletes it. run() then builds a new one.
    sheet_ = sheet;
    sheet->setObjectName(QStringLiteral("WifiProfileEditor"));
    sheet->setWindowTitle(services_.localize(QStringLiteral("window.edit.wifi.profile.title")));
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(kEditorSideMargin, 14, kEditorSideMargin, 12);
    layout->setSpacing(6);

    searchOrEntryTabview_ = new QStackedWidget(sheet);
    searchOrEntryTabview_->setObjectName(QStringLiteral("searchOrEntryTabview"));

    // Entry mode.
    auto* entry = new QWidget(searchOrEntryTabview_);
    auto* entryLayout = new QGridLayout(entry);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->setVerticalSpacing(6);
    entryLayout->setColumnMinimumWidth(0, 110);
    networkNameField_ = new QLineEdit(entry);
    networkNameField_->setObjectName(QStringLiteral("networkNameField"));
    // The field counts UTF-16 units, not bytes: "é" takes one here but two in the UTF-8 name that
    // updateButtons() hands to the rules.
    networkNameField_->setMaxLength(platform::kMaxSSIDLength);
    entryLayout->addWidget(editorFieldLabel(services_.localize(QStringLiteral("window.edit.wifi.profile.name")), entry), 0, 0);
    entryLayout->addWidget(networkNameField_, 0, 1);
    securityModePopUp_ = new QComboBox(entry);
    securityModePopUp_->setObjectName(QStringLiteral("securityModePopUp"));
    entryLayout->addWidget(editorFieldLabel(services_.localize(QStringLiteral("window.edit.wifi.profile.security")), entry),
                           1, 0);
    entryLayout->addWidget(securityModePopUp_, 1, 1);

    // Label, fields and show box share one widget so that updateFieldsStatus() can hide them
    // together. The inner grid repeats the column minimum of 110 and the spacing of 6 to stay in
    // line with the rows around it.
    passwordRow_ = new QWidget(entry);
    auto* passwordLayout = new QGridLayout(passwordRow_);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    passwordLayout->setVerticalSpacing(6);
    passwordLayout->setColumnMinimumWidth(0, 110);
    clearSecureTab_ = new QStackedWidget(passwordRow_);
    clearSecureTab_->setObjectName(QStringLiteral("clearSecureTab"));
    passwordField_ = new QLineEdit(clearSecureTab_);
    passwordField_->setObjectName(QStringLiteral("passwordField"));
    passwordField_->setEchoMode(QLineEdit::Password);
    clearPasswordField_ = new QLineEdit(clearSecureTab_);
    clearPasswordField_->setObjectName(QStringLiteral("clearPasswordField"));
    // The order fixes the indexes that updateFieldsStatus() uses: 0 is the masked field, 1 the
    // clear one.
    clearSecureTab_->addWidget(passwordField_);
    clearSecureTab_->addWidget(clearPasswordField_);
    clearSecureTab_->setFixedHeight(passwordField_->sizeHint().height());
    auto* showBox = new QCheckBox(services_.localize(QStringLiteral("window.edit.wifi.profile.showpassword")),
                                  passwordRow_);
    showBox->setObjectName(QStringLiteral("showPasswordButton"));
    showPasswordButton_ = showBox;
    passwordLayout->addWidget(
        editorFieldLabel(services_.localize(QStringLiteral("window.edit.wifi.profile.password")), passwordRow_), 0, 0);
    passwordLayout->addWidget(clearSecureTab_, 0, 1);
    passwordLayout->addWidget(showBox, 1, 1);
    entryLayout->addWidget(passwordRow_, 2, 0, 1, 2);

    auto* hiddenBox = new QCheckBox(services_.localize(QStringLiteral("window.edit.wifi.profile.hidden")), entry);
    hiddenBox->setObjectName(QStringLiteral("isHiddenNetworkButton"));
    isHiddenNetworkButton_ = hiddenBox;
    entryLayout->addWidget(hiddenBox, 3, 1);
    // The empty row 4 takes the spare height, so the rows above stay together at the top.
    entryLayout->setRowStretch(4, 1);
    // Must be added before the search page: kEditorEntryTab and kEditorSearchTab are the positions
    // in this stack.
    searchOrEntryTabview_->addWidget(entry);

    // Search mode.
    auto* search = new QWidget(searchOrEntryTabview_);
    auto* searchLayout = new QVBoxLayout(search);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(6);
    searchLayout->addWidget(
        pn::plainLabel(services_.localize(QStringLiteral("window.edit.wifi.profile.search.intro")), search));
    networksTable_ = new NetworkPickTable(0, 3, search);
    networksTable_->setObjectName(QStringLiteral("networksTable"));
    networksTable_->horizontalHeader()->hide();
    networksTable_->verticalHeader()->hide();
    networksTable_->setShowGrid(false);
    networksTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    networksTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    networksTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    networksTable_->horizontalHeader()->setSectionResizeMode(kEditorNameColumn, QHeaderView::Stretch);
    networksTable_->horizontalHeader()->setSectionResizeMode(kEditorSignalColumn, QHeaderView::Fixed);
    networksTable_->horizontalHeader()->setSectionResizeMode(kEditorSecurityColumn, QHeaderView::Fixed);
    // The name column stretches over what the two fixed columns leave: in a view 389 wide that is
    // 389 - 34 - 26 = 329.
    networksTable_->setColumnWidth(kEditorSignalColumn, 34);
    networksTable_->setColumnWidth(kEditorSecurityColumn, 26);
    networksTable_->verticalHeader()->setDefaultSectionSize(20);
    networksTable_->setIconSize(QSize(22, 14));
    // Lets the list shrink to about two rows of 20 when the 802.1X box and its refusal text need
    // the height.
    networksTable_->setMinimumHeight(40);
    searchLayout->addWidget(networksTable_, 1);
    auto* searchPasswordRow = new QHBoxLayout;
    searchModePasswodField_ = new QLineEdit(search);
    searchModePasswodField_->setObjectName(QStringLiteral("searchModePasswodField"));
    searchModePasswodField_->setEchoMode(QLineEdit::Password);
    searchPasswordRow->addWidget(
        pn::plainLabel(services_.localize(QStringLiteral("window.edit.wifi.profile.password")), search));
    searchPasswordRow->addWidget(searchModePasswodField_, 1);
    searchLayout->addLayout(searchPasswordRow);
    searchOrEntryTabview_->addWidget(search);
    layout->addWidget(searchOrEntryTabview_, 1);

    // 802.1X: shown for an enterprise network of the scan. There is no list of
    // the user's 802.1X profiles to read here, so the pop-up offers "Default"
    // only, and the sheet says why such a network cannot be taken.
    enterpriseBox_ = new QWidget(sheet);
    enterpriseBox_->setObjectName(QStringLiteral("enterpriseBox"));
    auto* enterpriseLayout = new QGridLayout(enterpriseBox_);
    enterpriseLayout->setContentsMargins(0, 0, 0, 0);
    enterpriseLayout->setVerticalSpacing(6);
    enterpriseLayout->setColumnMinimumWidth(0, 110);
    loginField_ = new QLineEdit(enterpriseBox_);
    loginField_->setObjectName(QStringLiteral("loginField"));
    x802_1PopUp_ = new QComboBox(enterpriseBox_);
    x802_1PopUp_->setObjectName(QStringLiteral("x802_1PopUp"));
    enterpriseLayout->addWidget(
        editorFieldLabel(services_.localize(QStringLiteral("window.edit.wifi.profile.user")), enterpriseBox_), 0, 0);
    enterpriseLayout->addWidget(loginField_, 0, 1);
    enterpriseLayout->addWidget(
        editorFieldLabel(services_.localize(QStringLiteral("window.edit.wifi.profile.8021x")), enterpriseBox_), 1, 0);
    enterpriseLayout->addWidget(x802_1PopUp_, 1, 1);
    refusalLabel_ = pn::plainLabel(enterpriseBox_);
    refusalLabel_->setObjectName(QStringLiteral("refusalLabel"));
    refusalLabel_->setWordWrap(true);
    enterpriseLayout->addWidget(refusalLabel_, 2, 0, 1, 2);
    layout->addWidget(enterpriseBox_);

    auto* buttons = new QHBoxLayout;
    otherButton_ = new QPushButton(sheet);
    otherButton_->setObjectName(QStringLiteral("otherButton"));
    // An auto-default button in a dialog becomes the default while it has the focus. Turning that
    // off here and for Cancel keeps the Return key with the accept button.
    otherButton_->setAutoDefault(false);
    progressIndicator_ = new QProgressBar(sheet);
    progressIndicator_->setObjectName(QStringLiteral("progressIndicator"));
    progressIndicator_->setTextVisible(false);
    progressIndicator_->setFixedWidth(40);
    progressIndicator_->setRange(0, 1);
    progressIndicator_->hide();
    cancelButton_ = new QPushButton(services_.localize(QStringLiteral("button.label.cancel")), sheet);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setAutoDefault(false);
    acceptButton_ = new QPushButton(sheet);
    acceptButton_->setObjectName(QStringLiteral("acceptButton"));
    acceptButton_->setDefault(true);
    buttons->addWidget(otherButton_);
    buttons->addWidget(progressIndicator_);
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(acceptButton_);
    layout->addLayout(buttons);

    // The sheet is the context object of these connections, so Qt drops them when the sheet goes.
    QObject::connect(acceptButton_, &QPushButton::clicked, sheet, [this] { acceptEdition(); });
    QObject::connect(cancelButton_, &QPushButton::clicked, sheet, [this] { cancelEdition(); });
    QObject::connect(otherButton_, &QPushButton::clicked, sheet, [this] { toggleSearchMode(); });
    // toggled also fires for setChecked() from code, so reset() can run showPasswords() too.
    QObject::connect(showBox, &QCheckBox::toggled, sheet, [this] { showPasswords(); });
    QObject::connect(securityModePopUp_, &QComboBox::currentIndexChanged, sheet, [this] { changeSecurityMode(); });
    // Typing changes neither the mode nor the security type, so the buttons are worked out again
    // without a full refresh(). The login field is left out because it stays disabled.
    for (QLineEdit* field : {networkNameField_, passwordField_, clearPasswordField_, searchModePasswodField_})
        QObject::connect(field, &QLineEdit::textChanged, sheet, [this] { updateButtons(); });
    QObject::connect(networksTable_, &QTableWidget::itemSelectionChanged, sheet, [this] { selectionChanged(); });
    // The sheet goes with its parent window: nothing may reach its widgets then.
    QObject::connect(sheet, &QObject::destroyed, [this, alive = alive_] {
        // The handler captures the flag by shared pointer, since a sheet released with
        // deleteLater() outlives the editor.
        if (!*alive) return;
        isOpen_ = false;
        // Repeats what stopScanning() does, except for the progress bar, which goes with the
        // sheet.
        ++scanRound_;
        if (rescanTimer_ != 0) services_.scheduler.cancel(rescanTimer_);
        rescanTimer_ = 0;
        searchInProgress_ = false;
    });
    // Accept, cancel and the Escape key all end here.
    QObject::connect(sheet, &QDialog::finished, sheet, [this](int code) { sheetEnded(code); });
}

// Brings a new or already used sheet to empty entry mode. The mode flag drops early because the
// pop-up changes below fire signals that run refresh(), and that has to see entry mode already.
void KVWifiProfileEditorWindowController::reset() {
    stopScanning();
    isSearchMode_ = false;
    showEditorPage(searchOrEntryTabview_, kEditorEntryTab);
    originalProfile_.reset();
    securityModePopUp_->clear();
    // Items are added in mode order, so an item's index is its security mode. loadFromProfile()
    // and selectedSecurityMode() rely on this.
    for (int mode = 0; mode < pn::kWifiEditorEntryModes; ++mode)
        securityModePopUp_->addItem(services_.localize(securityModeAsString(mode)));
    securityModePopUp_->setCurrentIndex(platform::kWifiOpen);
    for (QLineEdit* field : {networkNameField_, loginField_, passwordField_, clearPasswordField_,
                             searchModePasswodField_})
        field->clear();
    // Unchecking a checked box runs showPasswords(), which copies the clear field into the masked
    // one. Both are empty by now, so nothing is carried over from an earlier run.
    showPasswordButton_->setChecked(false);
    isHiddenNetworkButton_->setChecked(false);
    showNetworks({});
    // acceptEdition() leaves these three disabled. The refresh() below sets the accept button
    // again by the rules, but nothing else enables the other two.
    acceptButton_->setEnabled(true);
    cancelButton_->setEnabled(true);
    showPasswordButton_->setEnabled(true);
    x802_1PopUp_->clear();
    x802_1PopUp_->addItem(services_.localize(QStringLiteral("Default")));
    refresh();
}

// Expects a sheet fresh from reset(): it sets just what the profile gives and leaves the rest at
// the reset values.
void KVWifiProfileEditorWindowController::loadFromProfile(const KVWirelessProfile& profile) {
    networkNameField_->setText(displayTextOfSSID(profile.ssid));
    if (profile.securityMode < pn::kWifiEditorEntryModes) securityModePopUp_->setCurrentIndex(profile.securityMode);
    // reset() has unchecked the show box, so the masked field is the one shownPassword() reads.
    if (profile.securityMode != platform::kWifiOpen && profile.passphrase) passwordField_->setText(*profile.passphrase);
    isHiddenNetworkButton_->setChecked(profile.hidden);
    x802_1PopUp_->setCurrentIndex(0);
}

// Returns while the sheet is still up. The callback is called at most once, after an accepted
// sheet; a cancelled one drops it uncalled.
void KVWifiProfileEditorWindowController::run(
    const std::optional<KVWirelessProfile>& profile, QWidget* window,
    std::function<void(const KVWirelessProfile&, const std::optional<KVWirelessProfile>&)> ended) {
    if (!sheet_) buildWindow(window);
    // Has to come before originalProfile_ is set, because it clears that member.
    reset();
    if (profile) {
        originalProfile_ = profile;
        loadFromProfile(*profile);
    }
    ended_ = std::move(ended);
    // Setters that change nothing send no signal, so without this call the buttons could still
    // show the state computed in reset(), before originalProfile_ was set.
    refresh();
    // startScan(), cancelEdition() and sheetEnded() do nothing while this is false.
    isOpen_ = true;
    sheet_->open();
    networkNameField_->setFocus();
}

// ---- State of the fields ----

int KVWifiProfileEditorWindowController::selectedSecurityMode() const {
    std::optional<int> rowSecurity;
    // A row without a security type reads as 0; no selected row leaves the optional empty, and the
    // rule function sees the difference.
    if (const auto row = selectedNetwork()) rowSecurity = row->value(QStringLiteral("securityType")).toInt();
    return pn::wifiEditorSecurityMode(isSearchMode_, rowSecurity, securityModePopUp_->currentIndex());
}

std::optional<QVariantMap> KVWifiProfileEditorWindowController::selectedNetwork() const {
    if (!networksTable_) return std::nullopt;
    const QList<QTableWidgetItem*> selected = networksTable_->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    // Rows are selected whole, so the selected items share one row and the first will do. Row i of
    // the table is entry i of reachableWifiNetworks_, as showNetworks() fills both.
    const int row = selected.first()->row();
    if (row < 0 || row >= reachableWifiNetworks_.size()) return std::nullopt;
    return reachableWifiNetworks_.at(row).toMap();
}

QString KVWifiProfileEditorWindowController::shownPassword() const {
    // The field that is not shown can lag behind. With "abc" typed masked, then shown and extended
    // to "abcd", the masked field still holds "abc" until the box is unchecked.
    return showPasswordButton_->isChecked() ? clearPasswordField_->text() : passwordField_->text();
}

void KVWifiProfileEditorWindowController::updateFieldsStatus() {
    const int mode = selectedSecurityMode();
    const bool secured = mode != platform::kWifiOpen;
    // The fields are disabled, not cleared, so a password typed earlier is there again when the
    // user returns to a secured type.
    passwordField_->setEnabled(secured);
    clearPasswordField_->setEnabled(secured);
    searchModePasswodField_->setEnabled(secured);
    // The entry window is too short for the password at open networks.
    passwordRow_->setVisible(secured);
    // Nothing this sheet could store takes an 802.1X sign-in (see the box).
    const bool enterprise = pn::isEnterpriseWifiMode(mode);
    enterpriseBox_->setVisible(enterprise);
    loginField_->setEnabled(false);
    x802_1PopUp_->setEnabled(false);
    clearSecureTab_->setCurrentIndex(showPasswordButton_->isChecked() ? 1 : 0);
}

void KVWifiProfileEditorWindowController::updateButtons() {
    // Collects the sheet's state as plain values and leaves the decision to wifiEditorButtons().
    // The result comes back as text keys, which are localized here.
    pn::WifiEditorInput input;
    input.searchMode = isSearchMode_;
    input.mode = selectedSecurityMode();
    input.editing = originalProfile_.has_value();
    input.hasSelection = selectedNetwork().has_value();
    input.name = networkNameField_->text().toUtf8();
    input.password = shownPassword();
    input.searchPassword = searchModePasswodField_->text();
    const pn::WifiEditorButtons buttons = pn::wifiEditorButtons(input);
    acceptButton_->setText(services_.localize(buttons.acceptKey));
    otherButton_->setText(services_.localize(buttons.otherKey));
    acceptButton_->setEnabled(buttons.acceptEnabled);
    refusalLabel_->setText(buttons.refusalKey.isEmpty() ? QString() : services_.localize(buttons.refusalKey));
    // The sheet has a fixed size: the reason takes its lines from the list.
    refusalLabel_->setFixedHeight(refusalLabel_->heightForWidth(kEditorSheetWidth - 2 * kEditorSideMargin));
}

void KVWifiProfileEditorWindowController::updateFrame() {
    const QSize size = pn::wifiEditorWindowSize(isSearchMode_, selectedSecurityMode());
    // The sheet keeps its place and takes the size of its mode and security.
    sheet_->setFixedSize(size);
    // Lay out at once, inner box first, so the rows shown or hidden just now
    // count even before the event loop runs.
    enterpriseBox_->layout()->activate();
    sheet_->layout()->activate();
}

// The order matters: visibility first, then the button texts and the refusal label's height, then
// the frame, whose layout pass places what the first two steps changed.
void KVWifiProfileEditorWindowController::refresh() {
    updateFieldsStatus();
    updateButtons();
    updateFrame();
}

void KVWifiProfileEditorWindowController::selectionChanged() {
    refresh();
    // Comes after refresh(), which has enabled the field if the picked network is secured; Qt
    // gives no focus to a disabled widget.
    if (isSearchMode_) searchModePasswodField_->setFocus();
}

void KVWifiProfileEditorWindowController::changeSecurityMode() { refresh(); }

// ---- Actions ----

void KVWifiProfileEditorWindowController::showPasswords() {
    // The box already has its new state here, so a checked box means the masked field holds the
    // latest text, and an unchecked one the clear field.
    if (showPasswordButton_->isChecked())
        clearPasswordField_->setText(passwordField_->text());
    else
        passwordField_->setText(clearPasswordField_->text());
    updateFieldsStatus();
    updateButtons();
}

void KVWifiProfileEditorWindowController::toggleSearchMode() {
    // Flipped first, because startScan() returns at once outside search mode.
    isSearchMode_ = !isSearchMode_;
    if (isSearchMode_)
        startScan();
    else
        stopScanning();
    showEditorPage(searchOrEntryTabview_, isSearchMode_ ? kEditorSearchTab : kEditorEntryTab);
    refresh();
}

void KVWifiProfileEditorWindowController::acceptEdition() {
    // The button's enabled state is the validity check, so a call that does not come from a click
    // is held to the same rules.
    if (!isOpen_ || !acceptButton_->isEnabled()) return;
    acceptButton_->setEnabled(false);
    cancelButton_->setEnabled(false);
    showPasswordButton_->setEnabled(false);
    // Has to stay the last statement: done() emits finished, sheetEnded() runs inside it, and the
    // callback may have deleted this editor before it returns.
    sheet_->done(QDialog::Accepted);
}

void KVWifiProfileEditorWindowController::cancelEdition() {
    if (isOpen_) sheet_->done(QDialog::Rejected);
}

void KVWifiProfileEditorWindowController::sheetEnded(int returnCode) {
    // Lets one end through for each run.
    if (!isOpen_) return;
    isOpen_ = false;
    // Ends the scan loop but leaves the table and its selection, which makeProfile() still reads.
    stopScanning();
    // Moved to a local so that the callable outlives the editor if the callback deletes it. The
    // member is then set to null, since a moved-from std::function has no specified state.
    auto ended = std::move(ended_);
    ended_ = nullptr;
    if (returnCode != QDialog::Accepted) return;

    setProgressRunning(true);
    // The callback receives references to these two locals, which stay valid even if the editor is
    // deleted meanwhile.
    const KVWirelessProfile made = makeProfile();
    const std::optional<KVWirelessProfile> original = originalProfile_;
    // The caller may drop this editor from its callback. It announces the
    // change once it has made it: a profile it refuses changes nothing.
    const std::shared_ptr<bool> alive = alive_;
    // Tells the destructor that it runs inside the sheet's signal, so it defers the deletion of
    // the sheet.
    ending_ = true;
    if (ended) ended(made, original);
    // Reads the local copy of the pointer; once it says false, no member may be touched.
    if (*alive) {
        ending_ = false;
        setProgressRunning(false);
    }
}

KVWirelessProfile KVWifiProfileEditorWindowController::makeProfile() const {
    pn::WifiEditorResult result;
    result.searchMode = isSearchMode_;
    result.mode = selectedSecurityMode();
    if (isSearchMode_) {
        // Without a selection the map is empty, and so are the SSID and the name taken from it.
        const QVariantMap row = selectedNetwork().value_or(QVariantMap{});
        result.ssid = row.value(QStringLiteral("ssid")).toByteArray();
        if (result.ssid.isEmpty()) result.ssid = row.value(QStringLiteral("name")).toString().toUtf8();
        result.password = searchModePasswodField_->text();
    } else {
        // A replacement character encodes as the bytes EF BF BD, not as the byte it stood for.
        // Hence the comparison below is made on the shown text, and the stored bytes are reused
        // when it matches.
        const QString name = networkNameField_->text();
        // An SSID that is not UTF-8 is shown with replacement characters; an
        // untouched name keeps the original bytes.
        result.ssid = originalProfile_ && name == displayTextOfSSID(originalProfile_->ssid) ? originalProfile_->ssid
                                                                                              : name.toUtf8();
        result.password = shownPassword();
        result.hidden = isHiddenNetworkButton_->isChecked();
    }
    return pn::wifiProfileFromEditor(result);
}

// ---- Scanning ----

void KVWifiProfileEditorWindowController::startScan() {
    // Keeps one scan at a time and ignores a call made after the mode or the sheet has ended.
    if (!isSearchMode_ || !isOpen_ || searchInProgress_) return;
    KVWIFIDevice* device = services_.network.wifiDevice();
    // No timer is set here, so the loop rests without a device until search mode is switched on
    // again.
    if (device == nullptr) {
        showNetworks({});
        return;
    }
    // Set before the request, so that a callback run from within it would not have its clearing of
    // the flag overwritten.
    searchInProgress_ = true;
    setProgressRunning(true);
    // The round is captured by value. If it is 3 at the start and stopScanning() moves it to 4,
    // the late result still carries 3 and is dropped.
    device->scanForNetworks([this, alive = alive_, round = scanRound_](const QVariantList& rows) {
        if (*alive) scanFinished(round, rows);
    });
}

void KVWifiProfileEditorWindowController::scanFinished(std::uint64_t round, const QVariantList& rows) {
    // Returns before touching the flags, which may by now belong to a newer scan.
    if (round != scanRound_) return;  // scanning stopped meanwhile
    searchInProgress_ = false;
    setProgressRunning(false);
    if (!isSearchMode_ || !isOpen_ || services_.network.wifiDevice() == nullptr) return;
    showNetworks(rows);
    // The delay runs from the end of a scan, so a scan of 3 s followed by 5 s of waiting makes the
    // scans start 8 s apart.
    rescanTimer_ = services_.scheduler.after(kRescanDelay, [this, alive = alive_] {
        if (!*alive) return;
        // The timer has fired; 0 means none is pending, so stopScanning() will not cancel a spent
        // id.
        rescanTimer_ = 0;
        startScan();
    });
}

// Does not abort a scan the device is running; raising the round makes its result count for
// nothing. It can be called with nothing in progress, as reset() does.
void KVWifiProfileEditorWindowController::stopScanning() {
    ++scanRound_;
    if (rescanTimer_ != 0) services_.scheduler.cancel(rescanTimer_);
    rescanTimer_ = 0;
    searchInProgress_ = false;
    if (progressIndicator_) setProgressRunning(false);
}

void KVWifiProfileEditorWindowController::setProgressRunning(bool running) {
    // A range of 0 to 0 makes Qt show a busy indicator; 0 to 1 is an ordinary bar at rest.
    progressIndicator_->setRange(0, running ? 0 : 1);
    progressIndicator_->setVisible(running);
}

void KVWifiProfileEditorWindowController::showNetworks(const QVariantList& scanned) {
    // The selection follows its network across scans, not its row.
    QByteArray selectedSSID;
    // Has to be read before the list is replaced, because selectedNetwork() looks the table's row
    // up in the old list.
    if (const auto row = selectedNetwork()) selectedSSID = row->value(QStringLiteral("ssid")).toByteArray();
    reachableWifiNetworks_ = pn::wifiEditorRowsKeepingOrder(reachableWifiNetworks_, scanned);
    const QVariantList& rows = reachableWifiNetworks_;
    // Silences itemSelectionChanged while the table is refilled. Otherwise selectionChanged()
    // would run on a half-filled table and move the focus to the password field after a rescan.
    const QSignalBlocker quiet(networksTable_);
    networksTable_->clearContents();
    networksTable_->setRowCount(static_cast<int>(rows.size()));
    const qreal scale = networksTable_->devicePixelRatioF();
    int reselect = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        networksTable_->setItem(i, kEditorNameColumn, new QTableWidgetItem(row.value(QStringLiteral("name")).toString()));
        auto* signal = new QTableWidgetItem;
        signal->setData(Qt::DecorationRole,
                        editorRowPicture(row.value(QStringLiteral("signalImage")).toString(), {22, 14}, scale));
        networksTable_->setItem(i, kEditorSignalColumn, signal);
        auto* lock = new QTableWidgetItem;
        const bool secured = row.value(QStringLiteral("securityType")).toInt() != platform::kWifiOpen;
        lock->setData(Qt::DecorationRole,
                      editorRowPicture(secured ? QStringLiteral("lock") : QStringLiteral("unlock"), {14, 14}, scale));
        networksTable_->setItem(i, kEditorSecurityColumn, lock);
        // Rows are matched by SSID: a network chosen at row 2 and now at row 1 gives 1. An empty
        // SSID is not matched, since it would equal that of any other row without one.
        if (!selectedSSID.isEmpty() && row.value(QStringLiteral("ssid")).toByteArray() == selectedSSID) reselect = i;
    }
    if (reselect >= 0) networksTable_->selectRow(reselect);
    // Needed because the selection signals were blocked: if the chosen network has dropped out,
    // the buttons, fields and size must follow the lost selection.
    refresh();
}
