/*
 * Turns a message size into the localized counter line.
 */
#include "PultaroApp/sms/ui/MessageLengthCounter.h"

#include "PultaroApp/foundation/strings/LocalizedFormat.h"

namespace pn::sms {

QString lengthCounterText(const PNPDUCodec::MessageSize& size,
                          const std::function<QString(const QString&)>& localize) {
    // Exactly one part takes the singular text; a size of 0 parts would take the plural, as 2
    // does.
    const QString key = size.parts == 1 ? QStringLiteral("sms.new.character.counter.label")
                                        : QStringLiteral("sms.new.character.counter.label.plural");
    return fillLocalizedFormat(localize(key), {QString::number(size.charactersLeft), QString::number(size.parts)});
}

}  // namespace pn::sms
