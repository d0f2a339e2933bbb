/*
 * Cleans the two numbers as they are typed and judges them when the user leaves the tab or closes
 * the window. The checks store nothing: they return a verdict and an error for the section to act
 * on, and an empty {} means unchanged, without error. The broadband number is judged first, so its
 * error hides one in the phone number.
 */
#include "PultaroApp/preferences/general/sections/MyDetailsRules.h"

#include "PultaroApp/regional/KVRegionalQueries.h"

namespace pn::sections {

namespace {

constexpr qsizetype kUkNumberLength = 11;

bool valid(const QString& number) { return KVRegionalQueries::isValidDetail(number); }

// "07" in front: kept when there, the first character overwritten when the
// second is already "7", otherwise both.
QString withUkPrefix(const QString& text) {
    if (text.startsWith(QLatin1String("07"))) return text;
    // "1712" becomes "0712": only the first character is replaced. "0812" falls to the last line,
    // which replaces the first two and gives "0712" as well.
    if (text.size() >= 2 && text[0] != QLatin1Char('0') && text[1] == QLatin1Char('7'))
        return QLatin1Char('0') + text.mid(1);
    return QStringLiteral("07") + text.mid(2);
}

}  // namespace

QString digitsOnly(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    return digits;
}

QString typedUkNumber(const QString& text) {
    switch (text.size()) {
        case 0: return {};
        case 1: return text == QLatin1String("0") ? text : QString();
        case 2: return text == QLatin1String("07") ? text : QStringLiteral("0");
        default: break;
    }
    // Up to eleven characters the prefix is settled before other characters are dropped. A longer
    // text is reduced to digits first, so that "07123 456789" loses its space and keeps all eleven
    // digits.
    if (text.size() <= kUkNumberLength) return digitsOnly(withUkPrefix(text));
    const QString digits = digitsOnly(text);
    if (digits.size() < 2) return {};
    return withUkPrefix(digits).left(kUkNumberLength);
}

DetailsCheck checkOnLeavingTab(const GivenDetails& d, bool prepaid) {
    if (prepaid) {
        if (d.broadband.isEmpty()) return {DetailsVerdict::RefusedGoesOn, DetailsError::BroadbandNumber};
        if (!valid(d.broadband)) return {DetailsVerdict::Refused, DetailsError::BroadbandNumber};
        // The phone number is left out of the comparison, so a change to it alone stores nothing
        // for a prepaid SIM.
        if (d.broadband == d.rememberedBroadband) return {};
        return {DetailsVerdict::Store, DetailsError::None};
    }
    if (!valid(d.broadband)) return {DetailsVerdict::Refused, DetailsError::BroadbandNumber};
    if (!valid(d.phone)) return {DetailsVerdict::Refused, DetailsError::PhoneNumber};
    if (d.broadband == d.rememberedBroadband && d.phone == d.rememberedPhone) return {};
    return {DetailsVerdict::Store, DetailsError::None};
}

// Fields are checked only where filled. One valid number beside an empty field is accepted, and if
// that differs from the remembered pair, the empty one is stored too.
DetailsCheck checkOnClosing(const GivenDetails& d) {
    if (d.broadband.isEmpty() && d.phone.isEmpty()) return {};
    if (!d.broadband.isEmpty() && !valid(d.broadband)) return {DetailsVerdict::Refused, DetailsError::BroadbandNumber};
    if (!d.phone.isEmpty() && !valid(d.phone)) return {DetailsVerdict::Refused, DetailsError::PhoneNumber};
    if (d.broadband == d.rememberedBroadband && d.phone == d.rememberedPhone) return {};
    return {DetailsVerdict::Store, DetailsError::None};
}

}  // namespace pn::sections
