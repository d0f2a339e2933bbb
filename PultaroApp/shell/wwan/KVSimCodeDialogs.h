#pragma once
// The four SIM code dialogs of the WWAN controller: ask for the PIN, unblock
// with the PUK and a new PIN typed twice, switch the PIN lock on or off, and
// change the PIN. Only a SIM that reads ready (30) after the command counts
// as done; a wrong code, a modem that does not answer and a failure keep the
// dialog up with the reason in its error line.

#include <QString>

#include "PultaroApp/shell/wwan/KVWWANDeviceWindowControllerBase.h"

class QLabel;
class QLineEdit;

// The error line's texts (keys of the strings table).
inline constexpr char kWrongPinError[] = "The PIN is not correct. Please, try again.";
inline constexpr char kPinExhaustedError[] =
    "PIN management has failed. The device will switch off now. Next time it is turned on, you will be asked for "
    "the PUK number for the device.";
inline constexpr char kModemNoAnswerError[] = "dialog.error.modem.no.answer";

class KVAskPinWindowController final : public KVWWANDeviceWindowControllerBase {
    Q_OBJECT
  public:
    KVAskPinWindowController(platform::NotificationCenter& center, UserAlerts* alerts,
                             QWidget* parentWindow = nullptr);
    int dialogFinishedWithCode(int modalCode) override;
    void clearPinField();
    QLineEdit* pinField() const { return pinField_; }

  private:
    QLineEdit* pinField_;
};

class KVInsertPukWindowController final : public KVWWANDeviceWindowControllerBase {
    Q_OBJECT
  public:
    KVInsertPukWindowController(platform::NotificationCenter& center, UserAlerts* alerts,
                                QWidget* parentWindow = nullptr);
    int dialogFinishedWithCode(int modalCode) override;
    void clearPukField();
    void clearPinFields();
    void clearPinPukField();
    void resetWindow() override;
    QLineEdit* pukField() const { return pukField_; }
    QLineEdit* newpinField() const { return newpinField_; }
    QLineEdit* renewpinField() const { return renewpinField_; }

  private:
    QLineEdit* pukField_;
    QLineEdit* newpinField_;
    QLineEdit* renewpinField_;
};

// `activate` YES: the PIN lock is on and the dialog turns it off.
class KVActivatePinWindowController final : public KVWWANDeviceWindowControllerBase {
    Q_OBJECT
  public:
    KVActivatePinWindowController(const QString& text, bool activate, platform::NotificationCenter& center,
                                  UserAlerts* alerts, QWidget* parentWindow = nullptr);
    int dialogFinishedWithCode(int modalCode) override;
    void clearPinField();
    void setLabelText(const QString& text, bool activate);
    bool activate() const { return activate_; }
    QLineEdit* pinField() const { return pinField_; }
    QLabel* textLabel() const { return text_; }

  private:
    QLineEdit* pinField_;
    QLabel* text_;
    bool activate_;
};

class KVChangePinWindowController final : public KVWWANDeviceWindowControllerBase {
    Q_OBJECT
  public:
    KVChangePinWindowController(platform::NotificationCenter& center, UserAlerts* alerts,
                                QWidget* parentWindow = nullptr);
    int dialogFinishedWithCode(int modalCode) override;
    void clearPinField();
    void resetWindow() override;
    QLineEdit* currentpinField() const { return currentpinField_; }
    QLineEdit* newpinField() const { return newpinField_; }
    QLineEdit* renewpinField() const { return renewpinField_; }

  private:
    QLineEdit* currentpinField_;
    QLineEdit* newpinField_;
    QLineEdit* renewpinField_;
};
