#include "PultaroApp/sms/render/PetitionMenu.h"

namespace pn::sms {

PetitionMenu petitionMenu(const Petition& petition) {
    switch (petition.kind) {
        case PetitionKind::EmailAddress:
            return {petition.value,
                    {{"window.sms.parse.send.email", PetitionAction::SendEmail},
                     {"window.sms.parse.add.agenda", PetitionAction::AddEmailToContacts},
                     {"window.sms.parse.assign.contact", PetitionAction::AssignToContact}},
                    std::nullopt};
        case PetitionKind::PhoneNumber:
            return {petition.value,
                    {{"window.sms.parse.send.sms", PetitionAction::NewMessageToNumber},
                     {"window.sms.parse.add.agenda", PetitionAction::AddNumberToContacts},
                     {"window.sms.parse.assign.contact", PetitionAction::AssignToContact}},
                    std::nullopt};
        case PetitionKind::WebAddressMenu:
            return {petition.value,
                    {{"window.sms.parse.abrir.url", PetitionAction::OpenAddress},
                     {"window.sms.parse.add.favourites", PetitionAction::AddToFavourites}},
                    std::nullopt};
        case PetitionKind::OpenWebAddress:
            return {{}, {}, openableAddress(petition.value)};
    }
    return {};
}

std::optional<QUrl> openableAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto")) {
        if (url.path().isEmpty()) return std::nullopt;
        return url;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ftp"))
        return std::nullopt;
    if (url.host().isEmpty()) return std::nullopt;
    return url;
}

}  // namespace pn::sms
