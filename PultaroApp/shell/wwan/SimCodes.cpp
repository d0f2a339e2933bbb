#include "PultaroApp/shell/wwan/SimCodes.h"

namespace pn {

namespace {

bool isDigits(const QString& text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

}  // namespace

bool isValidPin(const QString& text) {
    return text.size() >= kMinPinLength && text.size() <= kMaxPinLength && isDigits(text);
}

bool isValidPuk(const QString& text) { return text.size() == kPukLength && isDigits(text); }

SimCodeValidator::SimCodeValidator(int maximumLength, QObject* parent)
    : QValidator(parent), maximumLength_(maximumLength) {}

QValidator::State SimCodeValidator::validate(QString& input, int&) const {
    // Only ASCII digits: other scripts' digits are not what a SIM takes.
    // The length is judged when the dialog is accepted, with its error text.
    return isDigits(input) && input.size() <= maximumLength_ ? Acceptable : Invalid;
}

}  // namespace pn
