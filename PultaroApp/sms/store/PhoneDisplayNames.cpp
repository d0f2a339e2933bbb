/*
 * Turns a phone into the text shown for it by walking the address book on each call and stopping
 * at the first named person who matches. National digits and the regional form are alternative
 * tests, and either one is enough. The book is held as a plain pointer and nothing is cached, so
 * it must outlive the object. Drafts are resolved recipient by recipient, while shownParty only
 * decorates a name worked out beforehand.
 */
#include "PultaroApp/sms/store/PhoneDisplayNames.h"

#include <QStringList>
#include <algorithm>
#include <vector>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/sms/store/ReceivedMessage.h"
#include "PultaroApp/sms/store/SamePhone.h"

namespace pn::sms {

PhoneDisplayNames::PhoneDisplayNames(const platform::AddressBook* book, const std::optional<QString>& pattern,
                                     const std::optional<QString>& format, QString countryCode)
    : book_(book), format_(format.value_or(QStringLiteral("%@"))), countryCode_(std::move(countryCode)) {
    if (pattern && !pattern->isEmpty()) {
        pattern_.setPattern(*pattern);
        hasPattern_ = pattern_.isValid();
    }
}

QString PhoneDisplayNames::normalizedPhone(const QString& number) const {
    const QString phone = phoneWithoutSeparators(number);
    if (!hasPattern_) return phone;
    const QRegularExpressionMatch match = pattern_.match(phone);
    if (!match.hasMatch()) return phone;
    // What the groups captured is left out of the match; nested groups lie
    // inside their parents, so marking each group's span covers them.
    const qsizetype start = match.capturedStart(0);
    // One flag per character of the match, counted from its start and not from the start of the
    // phone. A pattern such as (\+52)?\d{10} on "+525512345678" flags the first three of 13
    // characters, leaving "5512345678" for the format.
    std::vector<bool> captured(static_cast<std::size_t>(match.capturedLength(0)), false);
    for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
        // An optional group that took no part has a start of -1, which would give a negative index
        // below.
        if (match.capturedStart(group) < 0) continue;
        for (qsizetype at = match.capturedStart(group); at < match.capturedEnd(group); ++at)
            captured[static_cast<std::size_t>(at - start)] = true;
    }
    QString rest;
    for (qsizetype at = 0; at < match.capturedLength(0); ++at) {
        if (!captured[static_cast<std::size_t>(at)]) rest.append(phone.at(start + at));
    }
    // Only the match goes into the format; characters of the phone outside it are dropped.
    return fillLocalizedFormat(format_, {rest});
}

QString PhoneDisplayNames::prettyPhoneFor(const QString& number) const {
    if (book_ == nullptr || number.isEmpty()) return number;
    const QString normalized = normalizedPhone(number);
    for (const platform::Person& person : book_->people()) {
        // A person without a name (a SIM entry whose name could not be
        // read) names no one: the number shows rather than a blank.
        const QString name = (person.firstName + u' ' + person.lastName).trimmed();
        if (name.isEmpty()) continue;
        const bool named = hasPhone(person, number, countryCode_) ||
                           std::any_of(person.phones.begin(), person.phones.end(), [&](const auto& phone) {
                               // A blank entry is skipped because it would normalize to the same
                               // form as a number made only of separators.
                               return !phone.value.trimmed().isEmpty() && normalizedPhone(phone.value) == normalized;
                           });
        if (named) return name;
    }
    return number;
}

QString PhoneDisplayNames::prettyPhone(const PNShortMessage& message) const {
    // A name a sender gave is shown as given, even one that spells someone's number.
    if (message.alphanumericSender) return message.phone;
    if (message.status != MessageStatus::Draft || message.draftRecipients.isEmpty())
        return prettyPhoneFor(message.phone);
    QStringList names;
    for (const QVariant& recipient : message.draftRecipients) {
        const QString name = prettyPhoneFor(recipient.toMap().value(QStringLiteral("phone")).toString());
        // Repeats are judged by the shown name, so two numbers of one person give that name once.
        if (!names.contains(name)) names << name;
    }
    return names.join(u',');
}

QString namedSenderText(const QString& name, const std::function<QString(const QString&)>& localize) {
    return fillLocalizedFormat(localize(QStringLiteral("sms.named.sender")), {name});
}

QString shownParty(const PNShortMessage& message, const QString& displayName,
                   const std::function<QString(const QString&)>& localize) {
    // Tested on the stored phone and before the named-sender mark, so that a blank name is not
    // wrapped in the mark.
    if (message.status == MessageStatus::Received && message.phone.trimmed().isEmpty())
        return localize(QStringLiteral("sms.unknown.sender"));
    return message.alphanumericSender ? namedSenderText(displayName, localize) : displayName;
}

}  // namespace pn::sms
