/*
 * Builds the four code windows and judges what was typed in them. Each dialogFinishedWithCode
 * follows the same path: any end but kAccepted gives kClosed, malformed input is refused with
 * kShowAgain before the modem is asked, and the modem's answer, a PIN status, picks the result.
 * Ready gives kDone; a SIM that now wants the PUK gives kPinExhausted in the three PIN dialogs,
 * while the PUK dialog asks again. The controller keeps and reuses the windows, so the fields have
 * to be emptied between runs.
 */
#include "PultaroApp/shell/wwan/KVSimCodeDialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "PultaroApp/shell/wwan/KVWWANModem.h"
#include "PultaroApp/shell/wwan/ShellTexts.h"
#include "PultaroApp/shell/wwan/SimCodes.h"
#include "PultaroApp/widgets/text/PlainText.h"

using pn::localizedText;

namespace {

// The answers of the send commands are compared with these three PIN states; any other value is
// reported as no answer from the modem.
constexpr int kPinReady = KVWWANDevice::kPinStatusReady;
constexpr int kWrongPin = KVWWANDevice::kPinStatusSimPin;
constexpr int kPukWanted = KVWWANDevice::kPinStatusSimPuk;

QLineEdit* codeField(QWidget* parent, const char* name, int maximum) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(maximum);
    // The field is the validator's parent and frees it.
    field->setValidator(new pn::SimCodeValidator(maximum, field));
    return field;
}

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = pn::plainLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A column of an explaining text over labelled code fields.
QWidget* codeForm(const QString& intro, const std::initializer_list<std::pair<QString, QLineEdit*>>& fields,
                  QWidget* content, QLabel** introLabel = nullptr) {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel* label = wrappedLabel(intro, content);
    // Handed out for a caller that changes the text later, as the PIN lock dialog does; the others
    // leave it null.
    if (introLabel != nullptr) *introLabel = label;
    column->addWidget(label);
    auto* form = new QFormLayout;
    for (const auto& [title, field] : fields) form->addRow(title, field);
    // Made without a parent, the form layout is taken over by the column here.
    column->addLayout(form);
    return content;
}

}  // namespace

// ---- Ask for the PIN ----

KVAskPinWindowController::KVAskPinWindowController(platform::NotificationCenter& center, UserAlerts* alerts,
                                                   QWidget* parentWindow)
    : KVWWANDeviceWindowControllerBase(center, alerts, parentWindow) {
    auto* content = new QWidget(window());
    pinField_ = codeField(content, "_pinField", pn::kMaxPinLength);
    codeForm(localizedText("dialog.ask.pin.msg"), {{localizedText("dialog.label.pin"), pinField_}}, content);
    buildWindow(localizedText("dialog.ask.pin.title"), content, localizedText("button.label.accept"));
}

void KVAskPinWindowController::clearPinField() { pinField_->clear(); }

int KVAskPinWindowController::dialogFinishedWithCode(int modalCode) {
    if (modalCode != kAccepted) return kClosed;
    const QString pin = pinField_->text();
    // Checked before sending, because a SIM counts wrong PINs and blocks after a few: a malformed
    // code should not cost a try.
    if (!pn::isValidPin(pin)) {
        beep();
        pinField_->clear();
        setErrorMessage(localizedText(pn::kPinLengthError));
        return kShowAgain;
    }
    const int answer = currentDevice()->sendPin(pin);
    // Emptied whatever the answer, so the code does not stay in the reused window and a retry
    // starts blank.
    pinField_->clear();
    if (answer == kPinReady) return kDone;
    beep();
    // No alert here: unlockWithState takes kPinExhausted as the sign to go on to the PUK dialog.
    if (answer == kPukWanted) {
        setErrorMessage(localizedText(kPinExhaustedError));
        return kPinExhausted;
    }
    setErrorMessage(localizedText(answer == kWrongPin ? kWrongPinError : kModemNoAnswerError));
    return kShowAgain;
}

// ---- PUK and a new PIN ----

KVInsertPukWindowController::KVInsertPukWindowController(platform::NotificationCenter& center,
                                                         UserAlerts* alerts, QWidget* parentWindow)
    : KVWWANDeviceWindowControllerBase(center, alerts, parentWindow) {
    auto* content = new QWidget(window());
    pukField_ = codeField(content, "_pukField", pn::kPukLength);
    newpinField_ = codeField(content, "_newpinField", pn::kMaxPinLength);
    renewpinField_ = codeField(content, "_renewpinField", pn::kMaxPinLength);
    codeForm(localizedText("dialog.insert.puk.msg"),
             {{localizedText("dialog.label.puk"), pukField_},
              {localizedText("dialog.label.new.pin"), newpinField_},
              {localizedText("dialog.label.repeat.pin"), renewpinField_}},
             content);
    buildWindow(localizedText("dialog.insert.puk.title"), content, localizedText("button.label.accept"));
}

void KVInsertPukWindowController::clearPukField() {
    // Focus goes with the clearing, so the user types the PUK anew without a click.
    pukField_->setFocus();
    pukField_->clear();
}

void KVInsertPukWindowController::clearPinFields() {
    newpinField_->clear();
    renewpinField_->clear();
}

void KVInsertPukWindowController::clearPinPukField() {
    // clearPinFields leaves the focus alone, so it ends up in the PUK field.
    clearPukField();
    clearPinFields();
}

void KVInsertPukWindowController::resetWindow() {
    KVWWANDeviceWindowControllerBase::resetWindow();
    clearPinPukField();
}

int KVInsertPukWindowController::dialogFinishedWithCode(int modalCode) {
    if (modalCode != kAccepted) return kClosed;
    // The two new PINs are compared first. With 1234 and 1243 both are emptied and the PUK stays,
    // so only the PINs have to be typed again.
    if (newpinField_->text() != renewpinField_->text()) {
        setErrorMessage(localizedText("dialog.alert.insertpin.format.error"));
        clearPinFields();
        return kShowAgain;
    }
    // A malformed PUK empties just its own field; the matching new PINs are kept.
    if (!pn::isValidPuk(pukField_->text())) {
        beep();
        clearPukField();
        setErrorMessage(localizedText(pn::kPukLengthError));
        return kShowAgain;
    }
    if (!pn::isValidPin(newpinField_->text())) {
        beep();
        clearPinFields();
        setErrorMessage(localizedText(pn::kPinLengthError));
        return kShowAgain;
    }
    // Reached only with input that passed the three checks above, as a SIM allows a limited number
    // of PUK tries.
    const int answer = currentDevice()->sendPuk(pukField_->text(), newpinField_->text());
    // The fields still hold the codes on success; unlockWithPuk empties them through resetWindow
    // after reading the SIM state.
    if (answer == kPinReady) return kDone;
    beep();
    clearPinPukField();
    // Either state means the SIM answered but is still locked, so the codes were refused; anything
    // else is reported as no answer.
    const bool refused = answer == kWrongPin || answer == kPukWanted;
    setErrorMessage(localizedText(refused ? "puk.error" : kModemNoAnswerError));
    return kShowAgain;
}

// ---- PIN lock on or off ----

KVActivatePinWindowController::KVActivatePinWindowController(const QString& text, bool activate,
                                                             platform::NotificationCenter& center,
                                                             UserAlerts* alerts, QWidget* parentWindow)
    : KVWWANDeviceWindowControllerBase(center, alerts, parentWindow), activate_(activate) {
    auto* content = new QWidget(window());
    pinField_ = codeField(content, "_pinField", pn::kMaxPinLength);
    // codeForm fills text_, which the next line and setLabelText need.
    codeForm(text, {{localizedText("dialog.label.pin"), pinField_}}, content, &text_);
    text_->setObjectName(QStringLiteral("_text"));
    buildWindow(localizedText("dialog.activate.pin.title"), content, localizedText("button.label.accept"));
    resetWindow();
}

void KVActivatePinWindowController::clearPinField() { pinField_->clear(); }

// Text and flag change together: the flag picks the command the text announces, and the one window
// serves both directions.
void KVActivatePinWindowController::setLabelText(const QString& text, bool activate) {
    text_->setText(text);
    activate_ = activate;
}

int KVActivatePinWindowController::dialogFinishedWithCode(int modalCode) {
    if (modalCode != kAccepted) return kClosed;
    const QString pin = pinField_->text();
    if (!pn::isValidPin(pin)) {
        beep();
        pinField_->clear();
        setErrorMessage(localizedText(pn::kPinLengthError));
        return kShowAgain;
    }
    const int answer = activate_ ? currentDevice()->sendDisablePinCode(pin) : currentDevice()->sendEnablePinCode(pin);
    pinField_->clear();
    if (answer == kPinReady) return kDone;
    // The tries are used up: the alert repeats the error line's text, if there are alerts, and
    // kPinExhausted then makes the controller call turnOff.
    if (answer == kPukWanted) {
        const QString failure = localizedText(kPinExhaustedError);
        setErrorMessage(failure);
        if (alerts() != nullptr)
            alerts()->runModalAlert(localizedText("dialog.alert.activate.deactivate.PIN.failed.title"), failure,
                                    localizedText("OK"), QString());
        beep();
        return kPinExhausted;
    }
    setErrorMessage(localizedText(answer == kWrongPin ? kWrongPinError : kModemNoAnswerError));
    beep();
    return kShowAgain;
}

// ---- Change of PIN ----

KVChangePinWindowController::KVChangePinWindowController(platform::NotificationCenter& center,
                                                         UserAlerts* alerts, QWidget* parentWindow)
    : KVWWANDeviceWindowControllerBase(center, alerts, parentWindow) {
    auto* content = new QWidget(window());
    currentpinField_ = codeField(content, "_currentpinField", pn::kMaxPinLength);
    newpinField_ = codeField(content, "_newpinField", pn::kMaxPinLength);
    renewpinField_ = codeField(content, "_renewpinField", pn::kMaxPinLength);
    codeForm(localizedText("dialog.change.pin.msg"),
             {{localizedText("dialog.label.current.pin"), currentpinField_},
              {localizedText("dialog.label.new.pin"), newpinField_},
              {localizedText("dialog.label.repeat.pin"), renewpinField_}},
             content);
    buildWindow(localizedText("dialog.change.pin.title"), content, localizedText("button.label.accept"));
}

void KVChangePinWindowController::clearPinField() {
    // Focus returns to the first field, as each failure empties all three.
    currentpinField_->setFocus();
    currentpinField_->clear();
    newpinField_->clear();
    renewpinField_->clear();
}

void KVChangePinWindowController::resetWindow() {
    KVWWANDeviceWindowControllerBase::resetWindow();
    clearPinField();
}

int KVChangePinWindowController::dialogFinishedWithCode(int modalCode) {
    if (modalCode != kAccepted) return kClosed;
    const QString current = currentpinField_->text();
    const QString fresh = newpinField_->text();
    // A mismatch is caught before anything is sent: current 1234, new 5678 and repeat 5687 empty
    // all three fields and ask again.
    if (fresh != renewpinField_->text()) {
        beep();
        clearPinField();
        setErrorMessage(localizedText("dialog.alert.insertpin.format.error"));
        return kShowAgain;
    }
    // Both codes have to be well formed before the command goes out; a malformed current PIN would
    // only waste a try.
    if (!pn::isValidPin(current) || !pn::isValidPin(fresh)) {
        beep();
        clearPinField();
        setErrorMessage(localizedText(pn::kPinLengthError));
        return kShowAgain;
    }
    const int answer = currentDevice()->sendChangeOldPinCommand(current, fresh);
    clearPinField();
    if (answer == kPinReady) return kDone;
    if (answer == kPukWanted) {
        const QString failure = localizedText(kPinExhaustedError);
        setErrorMessage(failure);
        if (alerts() != nullptr)
            alerts()->runModalAlert(localizedText("dialog.alert.change.PIN.failed.title"), failure,
                                    localizedText("OK"), QString());
        beep();
        return kPinExhausted;
    }
    // kWrongPin means the SIM still wants its PIN, so the current one was wrong; other values
    // count as no answer.
    setErrorMessage(localizedText(answer == kWrongPin ? kWrongPinError : kModemNoAnswerError));
    beep();
    return kShowAgain;
}
