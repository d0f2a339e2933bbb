// A clicked link comes back from the page, which shows anyone's text: any
// link must be read without fault, and a petition read from it must be one
// that the page could have made (its link reads back the same).
#include <QString>
#include <QUrl>
#include <cstdint>
#include <cstdlib>

#include "PultaroApp/sms/render/PetitionLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QUrl& link : {QUrl(text), QUrl(text, QUrl::StrictMode)}) {
        const std::optional<pn::sms::Petition> petition = pn::sms::parsePetitionLink(link);
        if (!petition) continue;
        if (petition->value.isEmpty() || petition->value.size() > pn::sms::kLongestPetitionValue) abort();
        if (pn::sms::parsePetitionLink(QUrl(pn::sms::petitionLink(*petition), QUrl::StrictMode)) != petition)
            abort();
        // A gesture keeps the value (an e-mail address only gains "mailto:").
        for (pn::sms::LinkGesture gesture : {pn::sms::LinkGesture::Press, pn::sms::LinkGesture::ContextMenu})
            if (!pn::sms::petitionForGesture(*petition, gesture).value.endsWith(petition->value)) abort();
    }
    return 0;
}
