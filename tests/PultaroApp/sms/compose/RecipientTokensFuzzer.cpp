// What the user types or pastes into the recipient field, split into tokens at
// commas as the field does: any text must give tokens without fault, each
// taken from the typed text itself, that a draft keeps and gives back the
// same, and numbers to send that carry no blanks and no repeats.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "PultaroApp/sms/compose/RecipientTokens.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const pn::sms::PhoneDisplayNames names(nullptr, QStringLiteral("^(\\+?52)?[0-9]{10}$"),
                                                  QStringLiteral("+52 %@"));
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<pn::sms::RecipientToken> tokens;
    for (const QString& piece : typed.split(u',')) {
        const std::optional<pn::sms::RecipientToken> token = pn::sms::tokenFromTypedText(piece, names);
        if (token.has_value() == piece.trimmed().isEmpty()) abort();
        if (!token) continue;
        if (!piece.contains(token->phone) || !token->contactId.isEmpty()) abort();
        tokens.push_back(*token);
    }
    // A draft keeps every token that shows something ("<>" gives one that
    // shows nothing, which a draft drops).
    std::vector<pn::sms::RecipientToken> shown;
    for (const pn::sms::RecipientToken& token : tokens)
        if (!token.label.isEmpty() || !token.phone.isEmpty()) shown.push_back(token);
    if (pn::sms::tokensFromVariants(pn::sms::tokensAsVariants(tokens)) != shown) abort();
    const QStringList phones = pn::sms::distinctRecipients(tokens, names);
    if (phones.size() > qsizetype(tokens.size())) abort();
    for (const QString& phone : phones)
        if (phone.isEmpty() || phone.contains(u' ') || phones.count(phone) != 1) abort();
    return 0;
}
