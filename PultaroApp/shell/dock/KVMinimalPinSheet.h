#pragma once
// A small sheet that asks for the SIM's PIN when the modem waits for it: a
// masked field of 4 to 8 digits, the answer of the last try, and OK. It
// stands in until the WWAN controller shows its full PIN and PUK dialogs;
// the PIN goes straight to the modem and is never kept or logged.

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pn::dock {

class KVMinimalPinSheet : public QWidget {
    Q_OBJECT
  public:
    // `sendPin` answers the modem's PIN state afterwards (30 ready, 10 PIN
    // still wanted, 20 PUK wanted).
    explicit KVMinimalPinSheet(std::function<int(const QString&)> sendPin, QWidget* parent = nullptr);

    void ask();
    static bool isWellFormedPin(const QString& pin);

  private:
    void submit();

    std::function<int(const QString&)> sendPin_;
    QLineEdit* field_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace pn::dock
