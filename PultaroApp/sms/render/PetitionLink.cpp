#include "PultaroApp/sms/render/PetitionLink.h"

#include <QByteArray>
#include <QStringDecoder>

namespace pn::sms {

namespace {

const QString kPetitionScheme = QStringLiteral("pultaro-sms");
const QString kPetitionHost = QStringLiteral("petition");

std::optional<PetitionKind> petitionKindOf(QByteArrayView digits) {
    if (digits.size() != 1) return std::nullopt;
    switch (digits.front()) {
        case '1':
            return PetitionKind::EmailAddress;
        case '2':
            return PetitionKind::PhoneNumber;
        case '3':
            return PetitionKind::WebAddressMenu;
        case '4':
            return PetitionKind::OpenWebAddress;
        default:
            return std::nullopt;
    }
}

std::optional<QString> petitionValueOf(QByteArrayView encoded) {
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded.toByteArray());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString value = utf8(bytes);
    if (utf8.hasError() || value.isEmpty() || value.size() > kLongestPetitionValue) return std::nullopt;
    for (const QChar c : value)
        if (c.category() == QChar::Other_Control) return std::nullopt;
    return value;
}

}  // namespace

QString petitionLink(const Petition& petition) {
    return QStringLiteral("%1://%2?kind=%3&value=%4")
        .arg(kPetitionScheme, kPetitionHost, QString::number(int(petition.kind)),
             QString::fromLatin1(QUrl::toPercentEncoding(petition.value)));
}

std::optional<Petition> parsePetitionLink(const QUrl& link) {
    if (!link.isValid() || link.scheme() != kPetitionScheme || link.host() != kPetitionHost ||
        !link.path().isEmpty() || !link.userInfo().isEmpty() || link.port() != -1 || link.hasFragment())
        return std::nullopt;
    std::optional<PetitionKind> kind;
    std::optional<QString> value;
    const QByteArray query = link.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray& item : query.split('&')) {
        if (item.startsWith("kind=") && !kind) {
            kind = petitionKindOf(QByteArrayView(item).sliced(5));
            if (!kind) return std::nullopt;
        } else if (item.startsWith("value=") && !value) {
            value = petitionValueOf(QByteArrayView(item).sliced(6));
            if (!value) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!kind || !value) return std::nullopt;
    return Petition{*kind, *value};
}

Petition petitionForGesture(const Petition& linked, LinkGesture gesture) {
    switch (linked.kind) {
        case PetitionKind::OpenWebAddress:
            if (gesture == LinkGesture::ContextMenu) return {PetitionKind::WebAddressMenu, linked.value};
            return linked;
        case PetitionKind::EmailAddress:
            if (gesture == LinkGesture::Press)
                return {PetitionKind::OpenWebAddress, QStringLiteral("mailto:") + linked.value};
            return linked;
        case PetitionKind::PhoneNumber:
        case PetitionKind::WebAddressMenu:
            return linked;
    }
    return linked;
}

}  // namespace pn::sms
