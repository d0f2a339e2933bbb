/*
 * Runs the choice of an operator as two pages of one window, progress and list, and the page
 * showing decides whether an accept counts. A run starts with a scan, or with the list kept from
 * an earlier one; selectCarrier sends the choice to the modem and starts a timer, whose end reads
 * the registration and either closes the dialog or returns to the list. scanGeneration_ makes late
 * scan answers void, checkTimer_ tells that a check is pending, and selectionUnconfirmed_ tells
 * cancel whether a manual selection has to be undone.
 */
#include "PultaroApp/shell/wwan/KVCarrierSearchWindowController.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "PultaroApp/shell/wwan/CarrierList.h"
#include "PultaroApp/shell/wwan/KVWWANModem.h"
#include "PultaroApp/shell/wwan/ShellTexts.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"

using pn::localizedText;

KVCarrierSearchWindowController::KVCarrierSearchWindowController(platform::Scheduler& scheduler,
                                                                 platform::NotificationCenter& center,
                                                                 UserAlerts* alerts, QWidget* parentWindow)
    : KVWWANDeviceWindowControllerBase(center, alerts, parentWindow), scheduler_(scheduler) {
    auto* content = new QWidget(window());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(content);
    column->addWidget(pages_);

    progressPanel_ = new QWidget(pages_);
    progressPanel_->setObjectName(QStringLiteral("progressPanel"));
    auto* progress = new QVBoxLayout(progressPanel_);
    progressMessageLabel_ = pn::plainLabel(progressPanel_);
    progressMessageLabel_->setObjectName(QStringLiteral("progressMessageLabel"));
    progressMessageLabel_->setWordWrap(true);
    progressIndicator_ = new QProgressBar(progressPanel_);
    progressIndicator_->setObjectName(QStringLiteral("progressIndicator"));
    progressIndicator_->setTextVisible(false);
    progress->addWidget(progressMessageLabel_);
    progress->addWidget(progressIndicator_);
    progress->addStretch();
    pages_->addWidget(progressPanel_);

    carrierSelectionPanel_ = new QWidget(pages_);
    carrierSelectionPanel_->setObjectName(QStringLiteral("carrierSelectionPanel"));
    auto* selection = new QVBoxLayout(carrierSelectionPanel_);
    auto* intro = pn::plainLabel(localizedText("dialog.carrier.select.msg"), carrierSelectionPanel_);
    intro->setWordWrap(true);
    carrierPopUpButton_ = new QComboBox(carrierSelectionPanel_);
    carrierPopUpButton_->setObjectName(QStringLiteral("carrierPopUpButton"));
    searchButton_ = new QPushButton(localizedText("dialog.carrier.search.again"), carrierSelectionPanel_);
    searchButton_->setObjectName(QStringLiteral("searchButton"));
    selection->addWidget(intro);
    selection->addWidget(carrierPopUpButton_);
    selection->addWidget(searchButton_, 0, Qt::AlignLeft);
    selection->addStretch();
    pages_->addWidget(carrierSelectionPanel_);
    connect(searchButton_, &QPushButton::clicked, this, [this] { searchCarriers(); });

    buildWindow(localizedText("dialog.carrier.title"), content, localizedText("dialog.carrier.select.button"));
}

KVCarrierSearchWindowController::~KVCarrierSearchWindowController() { cancelAttachmentCheck(); }

bool KVCarrierSearchWindowController::isShowingProgress() const { return pages_->currentWidget() == progressPanel_; }

int KVCarrierSearchWindowController::runWindowOnce() {
    // Set before the scan starts, since carrierSearchEnded drops answers while this is false and
    // an answer could come within the call.
    running_ = true;
    // A list from an earlier run shows at once; an empty one, as after a failed scan, leads to a
    // new scan.
    if (cachedCarriers_.isEmpty())
        searchCarriers();
    else
        showCarriers();
    const int code = KVWWANDeviceWindowControllerBase::runWindowOnce();
    running_ = false;
    return code;
}

void KVCarrierSearchWindowController::showProgress(const QString& message) {
    progressMessageLabel_->setText(message);
    progressIndicator_->setRange(0, 0);  // busy
    pages_->setCurrentWidget(progressPanel_);
    acceptButton()->setEnabled(false);
}

void KVCarrierSearchWindowController::showCarriers() {
    // An ordinary range ends the busy animation that 0 to 0 gives.
    progressIndicator_->setRange(0, 1);
    carrierPopUpButton_->clear();
    for (const QVariant& carrier : cachedCarriers_) {
        const QVariantMap fields = carrier.toMap();
        // The whole dictionary travels as the item's data, so selectCarrier reads it back without
        // matching names or indexes.
        carrierPopUpButton_->addItem(fields.value(pn::kCarrierVisibleName).toString(), fields);
    }
    pages_->setCurrentWidget(carrierSelectionPanel_);
    acceptButton()->setEnabled(!cachedCarriers_.isEmpty());
    // Choosing is off, yet the search button of this page can still start another scan.
    if (cachedCarriers_.isEmpty()) setErrorMessage(localizedText("dialog.carrier.none.found"));
}

void KVCarrierSearchWindowController::searchCarriers() {
    cachedCarriers_.clear();
    setErrorMessage({});
    showProgress(localizedText("dialog.alert.search.carriers.progress"));
    KVWWANModem* modem = currentDevice();
    if (modem == nullptr) return;
    // The number binds the answer to this scan: one started as 4 is dropped once cancel has raised
    // the counter to 5.
    const int generation = ++scanGeneration_;
    QPointer<KVCarrierSearchWindowController> self(this);
    modem->searchCarriers([self, generation](const std::optional<QList<pn::answers::OperatorListEntry>>& found) {
        if (self && self->scanGeneration_ == generation) self->carrierSearchEnded(found);
    });
}

void KVCarrierSearchWindowController::carrierSearchEnded(
    const std::optional<QList<pn::answers::OperatorListEntry>>& operators) {
    // An answer after the dialog closed, or while a selection is checked, is stale.
    if (!running_ || !isShowingProgress() || checkTimer_ != 0) return;
    // A scan that failed and one that found nothing end alike: an empty list and the none-found
    // message.
    cachedCarriers_ = operators ? pn::carriersFromOperators(*operators) : QVariantList{};
    showCarriers();
}

void KVCarrierSearchWindowController::accept() {
    // On the progress page there is nothing to choose, so an accept there is ignored.
    if (pages_->currentWidget() == carrierSelectionPanel_) selectCarrier();
}

void KVCarrierSearchWindowController::selectCarrier() {
    const QVariantMap carrier = carrierPopUpButton_->currentData().toMap();
    if (carrier.isEmpty() || currentDevice() == nullptr) return;
    LC_LOG_VERBOSE("Selected carrier is %s", qPrintable(carrier.value(pn::kCarrierNumericId).toString()));
    // The barred check comes first, so a barred operator is not sent to the modem. Either refusal
    // leaves the list up and starts no timer.
    if (!pn::isSelectableCarrier(carrier) || !currentDevice()->sendchangeToCarrierCommand(carrier)) {
        failSelection();
        return;
    }
    // Set only after the modem took the command; from here on cancel has to return it to automatic
    // selection.
    selectionUnconfirmed_ = true;
    setErrorMessage({});
    showProgress(localizedText("dialog.alert.select.carrier.progress.config.dialog"));
    QPointer<KVCarrierSearchWindowController> self(this);
    checkTimer_ = scheduler_.after(kAttachmentCheckDelay, [self, carrier] {
        if (!self) return;
        // The timer has fired, so its id is spent. Left set, it would make carrierSearchEnded go
        // on dropping answers as if a check were pending.
        self->checkTimer_ = 0;
        self->endCarrierSetup(carrier);
    });
}

void KVCarrierSearchWindowController::failSelection() {
    if (alerts() != nullptr)
        alerts()->runModalAlert(QString(), localizedText("dialog.alert.select.carrier.failed"), localizedText("OK"),
                                QString());
    // Stays in the window after the alert, and is the sole notice when there are no alerts.
    setErrorMessage(localizedText("dialog.alert.select.carrier.failed"));
}

void KVCarrierSearchWindowController::endCarrierSetup(const QVariantMap&) {
    KVWWANModem* modem = currentDevice();
    if (modem == nullptr) return;
    const int registration = modem->networkRegistrationStatus();
    // Home and roaming both count as registered. The flag falls before endModal, so nothing later
    // takes the accepted selection back.
    if (registration == KVWWANDevice::kRegistrationHome || registration == KVWWANDevice::kRegistrationRoaming) {
        selectionUnconfirmed_ = false;
        modem->restartNetworkRegistrationStatus();
        modem->updateNetworkinfo();
        modem->updateNetworkRegistrationStatus();
        endModal(kAccepted);
        return;
    }
    // Not registered with the chosen operator: back to automatic selection.
    modem->sendchangeToCarrierCommand(std::nullopt);
    selectionUnconfirmed_ = false;
    // The list is put back before the alert, so the user returns to a page with a choice to make;
    // the cached operators spare a new scan.
    showCarriers();
    failSelection();
}

void KVCarrierSearchWindowController::cancelAttachmentCheck() {
    if (checkTimer_ == 0) return;
    LC_LOG_VERBOSE("Canceling check of attachment");
    scheduler_.cancel(checkTimer_);
    checkTimer_ = 0;
}

void KVCarrierSearchWindowController::cancel() {
    cancelAttachmentCheck();
    // Raised before the modem commands and the base's cancel, so a scan answer arriving during
    // them already counts as old.
    ++scanGeneration_;
    if (selectionUnconfirmed_ && currentDevice() != nullptr) {
        // The user gave up before the network confirmed: no manual selection stays.
        currentDevice()->sendchangeToCarrierCommand(std::nullopt);
        currentDevice()->restartNetworkRegistrationStatus();
    }
    selectionUnconfirmed_ = false;
    KVWWANDeviceWindowControllerBase::cancel();
}

int KVCarrierSearchWindowController::dialogFinishedWithCode(int modalCode) {
    // Any end but an accepted one drops the pending check and scan answers, also when cancel was
    // not the way out. No command goes to the modem here; undoing the selection is cancel's part.
    if (modalCode != kAccepted) {
        cancelAttachmentCheck();
        ++scanGeneration_;
        selectionUnconfirmed_ = false;
        return kClosed;
    }
    return kDone;
}
