#include "PultaroApp/sms/contactimport/SimCandidates.h"

#include "PultaroApp/modem/answers/PhonebookAnswer.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "logcore/LCLogMacros.h"

namespace pn::sms {

namespace {

// A SIM pads names with NULs, blanks or U+FFFF and may hold control
// characters; the address book keeps none of them, so the name is cleaned
// as the book would store it, or a second import would not find it.
QString cleanSimName(const QString& name) {
    QString cleaned;
    cleaned.reserve(name.size());
    for (qsizetype at = 0; at < name.size(); ++at) {
        const bool pair =
            name.at(at).isHighSurrogate() && at + 1 < name.size() && name.at(at + 1).isLowSurrogate();
        const char32_t code =
            pair ? QChar::surrogateToUcs4(name.at(at), name.at(at + 1)) : name.at(at).unicode();
        const qsizetype width = pair ? 2 : 1;
        const bool dropped = QChar::isNonCharacter(code) || QChar::category(code) == QChar::Other_Control ||
                             QChar::category(code) == QChar::Other_Surrogate;
        if (!dropped) cleaned.append(name.mid(at, width));
        at += width - 1;
    }
    return cleaned.trimmed();
}

}  // namespace

QList<SimCandidate> simCandidates(const QString& answer) {
    QList<SimCandidate> candidates;
    for (const answers::PhonebookEntry& entry :
         answers::parsePhonebookEntries(answer, answers::CharacterSet::Ucs2)) {
        const QString name = cleanSimName(entry.name);
        if (entry.number.trimmed().isEmpty() && name.isEmpty()) {
            LC_LOG_VERBOSE("Warning: Skip phone contact at index %d", entry.index);
            continue;
        }
        // The regional form is only a key to compare numbers: the number is kept as the SIM holds it.
        candidates.append({entry.number.trimmed(), name, entry.index});
    }
    return candidates;
}

bool isAlreadyInBook(const SimCandidate& candidate, const std::vector<platform::Person>& people,
                     const PhoneDisplayNames& phones) {
    const QString normalized = phones.normalizedPhone(candidate.phone);
    for (const platform::Person& person : people) {
        if (person.firstName.compare(candidate.name, Qt::CaseInsensitive) != 0) continue;
        if (candidate.phone.isEmpty()) return true;
        for (const platform::LabelledValue& phone : person.phones) {
            if (phone.label != platform::kMobilePhoneLabel || phone.value.trimmed().isEmpty()) continue;
            if (phone.value == candidate.phone || phones.normalizedPhone(phone.value) == normalized)
                return true;
        }
    }
    return false;
}

platform::Person personOf(const SimCandidate& candidate) {
    platform::Person person;
    person.firstName = candidate.name;
    if (!candidate.phone.isEmpty()) person.phones.push_back({platform::kMobilePhoneLabel, candidate.phone});
    return person;
}

}  // namespace pn::sms
