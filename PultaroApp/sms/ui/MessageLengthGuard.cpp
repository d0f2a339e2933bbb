#include "PultaroApp/sms/ui/MessageLengthGuard.h"

#include <QTextCursor>

#include "PultaroApp/sms/ui/MessageLengthCounter.h"

namespace pn::sms {

MessageLengthGuard::MessageLengthGuard(QPlainTextEdit& field, std::function<bool()> deliveryNotification)
    : QObject(&field), field_(field), deliveryNotification_(std::move(deliveryNotification)),
      accepted_(field.toPlainText()) {
    connect(&field_, &QPlainTextEdit::textChanged, this, &MessageLengthGuard::textChanged);
    connect(&field_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!restoring_) acceptedCursor_ = field_.textCursor().position();
    });
}

PNPDUCodec::MessageSize MessageLengthGuard::size() const {
    return codec_.sizeOfMessage(field_.toPlainText(), deliveryNotification_ && deliveryNotification_());
}

bool MessageLengthGuard::lettersReplaced() const {
    const QString text = field_.toPlainText();
    return codec_.textAsSent(text) != text;
}

void MessageLengthGuard::setText(const QString& text) {
    restoring_ = true;
    field_.setPlainText(text);
    restoring_ = false;
    accepted_ = text;
    acceptedCursor_ = field_.textCursor().position();
    const PNPDUCodec::MessageSize now = size();
    emit sizeChanged(now.charactersLeft, now.parts);
}

void MessageLengthGuard::textChanged() {
    if (restoring_) return;
    const PNPDUCodec::MessageSize now = size();
    // An edit that shortens a text already past the limit is let through,
    // as long as it does not take more parts (fewer characters of a wider
    // alphabet can).
    const bool report = deliveryNotification_ && deliveryNotification_();
    const bool shortened = field_.toPlainText().size() < accepted_.size() &&
                           now.parts <= codec_.sizeOfMessage(accepted_, report).parts;
    if (withinPartLimit(now) || shortened) {
        accepted_ = field_.toPlainText();
        emit sizeChanged(now.charactersLeft, now.parts);
        return;
    }
    // Put back the text and the insertion point it had before the edit.
    restoring_ = true;
    const int cursor = acceptedCursor_;
    field_.setPlainText(accepted_);
    QTextCursor restored = field_.textCursor();
    restored.setPosition(std::min<int>(cursor, int(accepted_.size())));
    field_.setTextCursor(restored);
    restoring_ = false;
    emit refused();
}

}  // namespace pn::sms
