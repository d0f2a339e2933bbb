#pragma once
// Keeps the text of a message field within six parts: an edit (typed or
// pasted) that would make a seventh, or that makes a longer text given by
// the program longer still, is undone as a whole, the field keeps the
// text it had, and `refused` is signalled so that the window can say why.
// The parts are counted with the delivery-report choice of the moment.
#include <QObject>
#include <QPlainTextEdit>
#include <functional>

#include "PultaroApp/sms/codec/PNPDUCodec.h"

namespace pn::sms {

class MessageLengthGuard : public QObject {
    Q_OBJECT
  public:
    // `deliveryNotification` answers whether the message would ask for a report.
    MessageLengthGuard(QPlainTextEdit& field, std::function<bool()> deliveryNotification);

    // The size of the field's text as it would be sent.
    PNPDUCodec::MessageSize size() const;
    // Whether letters of the field's text would go replaced (see
    // PNPDUCodec::textAsSent).
    bool lettersReplaced() const;

    // Puts a text the program gives (a draft, a message forwarded) in the
    // field whole, however long: only the user's own edits are held to six
    // parts. A longer text shows its parts in the counter; sending refuses it.
    void setText(const QString& text);

  signals:
    // An edit was undone because the text would have had more than six parts.
    void refused();
    // The text changed and was kept: its size, for the counter.
    void sizeChanged(int charactersLeft, int parts);

  private:
    void textChanged();

    QPlainTextEdit& field_;
    std::function<bool()> deliveryNotification_;
    PNPDUCodec codec_;
    QString accepted_;
    int acceptedCursor_ = 0;
    bool restoring_ = false;
};

}  // namespace pn::sms
