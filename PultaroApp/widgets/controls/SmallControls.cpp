/*
 * Limits the text of a line edit: the validator judges what an edit would leave, and
 * shouldChangeText answers the same question beforehand.
 */
#include "PultaroApp/widgets/controls/SmallControls.h"

#include <QApplication>
#include <QValidator>

namespace pn {

namespace {

// Every edit of the field arrives as the text it would leave behind.
class LengthValidator final : public QValidator {
  public:
    explicit LengthValidator(const PNLimitedTextField* field) : QValidator(const_cast<PNLimitedTextField*>(field)), field_(field) {}
    State validate(QString& input, int&) const override {
        if (input.size() <= field_->maxLength()) return Acceptable;
        QApplication::beep();
        return Invalid;
    }

  private:
    const PNLimitedTextField* field_;
};

}  // namespace

PNLimitedTextField::PNLimitedTextField(QWidget* parent) : QLineEdit(parent) {
    // The field is the validator's QObject parent and deletes it.
    setValidator(new LengthValidator(this));
}

// Only stores the limit: text that is already longer stays, and a negative limit becomes 0.
void PNLimitedTextField::setMaxLength(int maxLength) { maxLength_ = std::max(0, maxLength); }

bool PNLimitedTextField::shouldChangeText(int replacedLength, const QString& replacement) const {
    if (replacedLength < 0) return false;
    // Replacing 3 of 10 characters with 5 leaves 12.
    const qsizetype after = text().size() - replacedLength + replacement.size();
    if (after <= maxLength_) return true;
    QApplication::beep();
    return false;
}

}  // namespace pn
