/*
 * Runs a modem dialog as a loop of modal rounds. A subclass calls buildWindow once, before the
 * first runForDevice, because the error line and the buttons do not exist until then. Each round
 * shows the window, and a button or the removal of the modem ends it with a modal code.
 * dialogFinishedWithCode turns that code into a result, and kShowAgain starts another round. The
 * window's minimum and maximum sizes double as the stored sizes without and with the error line.
 */
#include "PultaroApp/shell/wwan/KVWWANDeviceWindowControllerBase.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "PultaroApp/connection/manager/KVDeviceManager.h"
#include "PultaroApp/shell/wwan/KVWWANModem.h"
#include "PultaroApp/shell/wwan/ShellTexts.h"
#include "PultaroApp/widgets/drawing/WindowPlacement.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"

namespace {
// The error line holds up to three lines of text at this width.
constexpr int kContentWidth = 320;
constexpr int kErrorLines = 3;
}  // namespace

KVWWANDeviceWindowControllerBase::KVWWANDeviceWindowControllerBase(platform::NotificationCenter& center,
                                                                   UserAlerts* alerts, QWidget* parentWindow)
    : center_(center), alerts_(alerts), window_(new QDialog(parentWindow)) {
    window_->setWindowModality(parentWindow != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
}

KVWWANDeviceWindowControllerBase::~KVWWANDeviceWindowControllerBase() {
    // The registered callback captures this, so it must not outlast the object.
    center_.removeObserver(this);
    // A parent window may already have deleted the dialog; the QPointer is then null and the
    // delete does nothing.
    delete window_.data();
}

void KVWWANDeviceWindowControllerBase::buildWindow(const QString& title, QWidget* content,
                                                   const QString& acceptTitle) {
    window_->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window_);
    // Keeps the layout from imposing a minimum size of its own, as the two sizes set below are
    // meant to rule.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    content->setFixedWidth(kContentWidth);
    layout->addWidget(content);

    errorLabel_ = pn::plainLabel(window_);
    errorLabel_->setObjectName(QStringLiteral("_errorLabel"));
    errorLabel_->setWordWrap(true);
    errorLabel_->setFixedWidth(kContentWidth);
    // Room for all lines is reserved at once: a line spacing of 16 gives 16 * 3 + 4 = 52 pixels,
    // whatever the text's length.
    errorLabel_->setFixedHeight(errorLabel_->fontMetrics().lineSpacing() * kErrorLines + 4);
    errorLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    errorLabel_->setStyleSheet(QStringLiteral("color: #b00020;"));
    layout->addWidget(errorLabel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancelButton_ = new QPushButton(pn::localizedText("button.label.cancel"), window_);
    cancelButton_->setObjectName(QStringLiteral("_cancelButton"));
    acceptButton_ = new QPushButton(acceptTitle, window_);
    acceptButton_->setObjectName(QStringLiteral("_acceptButton"));
    acceptButton_->setDefault(true);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(acceptButton_);
    layout->addLayout(buttons);
    // The slots are virtual, so a subclass's override is what a click runs.
    connect(acceptButton_, &QPushButton::clicked, this, &KVWWANDeviceWindowControllerBase::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &KVWWANDeviceWindowControllerBase::cancel);

    // Measured twice, first with the error line and then without it. A hidden widget takes no room
    // in a layout, so the second hint is the smaller one.
    layout->activate();
    const QSize grown = layout->sizeHint();
    errorLabel_->hide();
    layout->activate();
    const QSize plain = layout->sizeHint();
    window_->setMinimumSize(plain);
    window_->setMaximumSize(grown);
    window_->resize(plain);
}

int KVWWANDeviceWindowControllerBase::runForDevice(std::shared_ptr<KVWWANModem> device) {
    center_.addObserver(this, KVDeviceManagerDidRemoveDeviceNofication, {},
                        [this](const platform::Notification& n) { deviceRemoved(n); });
    // Clears what an earlier run left. It stands before the loop on purpose: a message set in
    // dialogFinishedWithCode must still be there when the window is shown again.
    setErrorMessage({});
    currentDevice_ = std::move(device);
    int result = kClosed;
    do {
        const int code = runWindowOnce();
        window_->hide();
        result = dialogFinishedWithCode(code);
    } while (result == kShowAgain);
    center_.removeObserver(this);
    // Released only after the loop, so currentDevice() still answers inside
    // dialogFinishedWithCode; outside a run it is null.
    currentDevice_.reset();
    return result;
}

int KVWWANDeviceWindowControllerBase::runWindowOnce() {
    // Beside the window it is modal to (the dock, whose connect button it
    // must not cover), every time: that one may have moved, and may still
    // move while a window manager places it. Once shown, its frame is known
    // and counted.
    pn::placeBeside(window_, window_->parentWidget());
    return window_->exec();
}

int KVWWANDeviceWindowControllerBase::dialogFinishedWithCode(int modalCode) {
    // Cancel (0) and a removed device (-10) both become kClosed. Escape ends a QDialog with 0 too,
    // without passing through cancel().
    return modalCode == kAccepted ? kDone : kClosed;
}

void KVWWANDeviceWindowControllerBase::accept() { endModal(kAccepted); }
void KVWWANDeviceWindowControllerBase::cancel() { endModal(kCancelled); }

void KVWWANDeviceWindowControllerBase::endModal(int code) {
    window_->hide();
    // The code given here is what exec() returns, and so what dialogFinishedWithCode receives.
    window_->done(code);
}

void KVWWANDeviceWindowControllerBase::deviceRemoved(const platform::Notification& notification) {
    LC_LOG_VERBOSE("Removed device in dialog");
    // A notice without this entry gives a null pointer; the test below keeps that from matching a
    // modem whose device object is null.
    const auto* removed = notification.userInfo.value(KVDeviceManager::KVDeviceKey).value<QObject*>();
    // Compared by address, so unplugging another modem leaves the dialog open. A hidden window has
    // no modal round to end.
    if (currentDevice_ && removed != nullptr && removed == currentDevice_->deviceObject() &&
        window_->isVisible()) {
        LC_LOG_VERBOSE("Removing dialog of the unplugged modem");
        endModal(kDeviceRemoved);
    }
}

void KVWWANDeviceWindowControllerBase::setErrorMessage(const QString& text) {
    errorLabel_->setText(text);
    errorLabel_->setVisible(!text.isEmpty());
    updateWindowSize();
}

void KVWWANDeviceWindowControllerBase::updateWindowSize() {
    // isVisibleTo asks whether the line would show if the window did. Plain isVisible would be
    // false while the window is hidden, which it is when messages are set before or between
    // rounds.
    window_->resize(errorLabel_->isVisibleTo(window_) ? window_->maximumSize() : window_->minimumSize());
}

void KVWWANDeviceWindowControllerBase::resetWindow() {
    errorLabel_->clear();
    errorLabel_->hide();
    updateWindowSize();
}

void KVWWANDeviceWindowControllerBase::beep() {
    // Counted because the system beep itself leaves nothing to query; beepCount() reads it.
    ++beeps_;
    QApplication::beep();
}
