#pragma once
// The base of the modem dialogs (PIN, PUK, PIN lock, change of PIN, carrier
// search): runs its window modally for one modem until the answer is final,
// shows an error line that grows the window, and ends the run by itself when
// that modem is unplugged.
//
// Result codes of a run: 0 closed without effect, 1 done, 2 the SIM's PIN is
// exhausted; -1 (internal) shows the window again. The modal run itself ends
// with kAccepted, kCancelled or kDeviceRemoved.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <memory>

#include "platform/notifications/NotificationCenter.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class KVWWANModem;
class UserAlerts;

class KVWWANDeviceWindowControllerBase : public QObject {
    Q_OBJECT
  public:
    static constexpr int kCancelled = 0;
    static constexpr int kAccepted = 1;
    static constexpr int kDeviceRemoved = -10;
    static constexpr int kShowAgain = -1;
    static constexpr int kClosed = 0;
    static constexpr int kDone = 1;
    static constexpr int kPinExhausted = 2;

    // `parentWindow`: the window the dialog is modal to (application-modal without one).
    KVWWANDeviceWindowControllerBase(platform::NotificationCenter& center, UserAlerts* alerts,
                                     QWidget* parentWindow = nullptr);
    ~KVWWANDeviceWindowControllerBase() override;

    // Runs the dialog for the modem until its answer is final.
    int runForDevice(std::shared_ptr<KVWWANModem> device);
    virtual int dialogFinishedWithCode(int modalCode);

    void setErrorMessage(const QString& text);
    void updateWindowSize();
    virtual void resetWindow();

    QDialog* window() const { return window_; }
    QLabel* errorLabel() const { return errorLabel_; }
    QPushButton* acceptButton() const { return acceptButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    // The window's size without and with the error line.
    QSize minimumWindowSize() const { return window_->minimumSize(); }
    QSize maximumWindowSize() const { return window_->maximumSize(); }
    int beepCount() const { return beeps_; }

  public slots:
    virtual void accept();
    virtual void cancel();

  protected:
    // Lays out the window: the dialog's own content, then the error line and
    // the accept and cancel buttons; fixes the two sizes.
    void buildWindow(const QString& title, QWidget* content, const QString& acceptTitle);
    // Runs the window once; its modal code.
    virtual int runWindowOnce();
    void beep();
    KVWWANModem* currentDevice() const { return currentDevice_.get(); }
    UserAlerts* alerts() const { return alerts_; }
    // Ends the window's modal run with the code.
    void endModal(int code);

  private:
    void deviceRemoved(const platform::Notification& notification);

    platform::NotificationCenter& center_;
    UserAlerts* alerts_;
    QPointer<QDialog> window_;
    QPushButton* acceptButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    std::shared_ptr<KVWWANModem> currentDevice_;
    int beeps_ = 0;
};
