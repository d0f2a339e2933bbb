/*
 * Checks what the user typed for the SIM services and turns modem answers into single printable
 * lines. The two checks return an empty text for input that is fine and the reason otherwise.
 * Names and numbers from the modem pass through terminalText() before they enter a line.
 * entryToSelect() ranks the entries of one operator by status and then by generation().
 */
#include "SimServiceText.h"

#include <utility>

#include "PultaroApp/modem/commands/ATArgumentChecks.h"

namespace {

constexpr int kStatusForbidden = 3;

// 3 for LTE, 2 for the UMTS family, 1 for the GSM family, 0 when unknown.
int generation(int accessTechnology) {
    // The codes do not rise with the generation: 3 is EDGE and belongs with GSM, below 2, which is
    // UMTS. Comparing the raw codes would prefer EDGE to UMTS.
    switch (accessTechnology) {
        case 7:
            return 3;
        case 2:
        case 4:
        case 5:
        case 6:
            return 2;
        case 0:
        case 1:
        case 3:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

QString ussdCodeProblem(const QString& code) {
    if (code.size() > kMaxUssdCodeLength || !pn::ATCheckUssdCode(code).isEmpty())
        return QStringLiteral("a USSD code is 1 to %1 of 0-9 * # +").arg(kMaxUssdCodeLength);
    return {};
}

QString operatorChoiceProblem(const QString& choice) {
    if (choice == kAutomaticSelection || pn::ATCheckOperatorNumber(choice).isEmpty()) return {};
    return QStringLiteral("an operator code is 5 to 7 digits, or \"%1\"").arg(kAutomaticSelection);
}

QString terminalText(const QString& text, bool keepLineBreaks) {
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            // CR LF counts as one break: the LF is skipped here, so "a\r\nb" gives one line break
            // or blank, not two.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            safe += keepLineBreaks ? u'\n' : u' ';
        } else if (c.category() == QChar::Other_Control) {
            // This takes in tab and escape, so an escape sequence such as ESC [2J reaches the
            // terminal as the plain text " [2J".
            safe += u' ';
        } else {
            safe += c;
        }
    }
    return safe;
}

QString accessTechnologyName(int accessTechnology) {
    switch (accessTechnology) {
        case 0:
            return QStringLiteral("GSM");
        case 1:
            return QStringLiteral("GSM Compact");
        case 2:
            return QStringLiteral("UMTS");
        case 3:
            return QStringLiteral("EDGE");
        case 4:
            return QStringLiteral("HSDPA");
        case 5:
            return QStringLiteral("HSUPA");
        case 6:
            return QStringLiteral("HSPA");
        case 7:
            return QStringLiteral("LTE");
        default:
            return QStringLiteral("unknown technology");
    }
}

QString operatorStatusName(int stat) {
    switch (stat) {
        case 1:
            return QStringLiteral("available");
        case 2:
            return QStringLiteral("current");
        case kStatusForbidden:
            return QStringLiteral("forbidden");
        default:
            return QStringLiteral("unknown");
    }
}

QString operatorLine(const pn::answers::OperatorListEntry& entry) {
    return QStringLiteral("%1 \"%2\" \"%3\" %4 %5")
        .arg(entry.numeric, terminalText(entry.longName), terminalText(entry.shortName),
             accessTechnologyName(entry.accessTechnology), operatorStatusName(entry.stat));
}

QString phonebookLine(const pn::answers::PhonebookEntry& entry) {
    const QString name = terminalText(entry.name);
    // Name and number go in with one arg() call, which fills both places in one pass, so a name
    // that contains "%3" is printed as it is. An entry without a name leaves no stray blank: "5:
    // <123>".
    return QStringLiteral("%1: %2<%3>")
        .arg(entry.index)
        .arg(name.isEmpty() ? QString() : name + u' ', terminalText(entry.number));
}

std::optional<pn::answers::OperatorListEntry> entryToSelect(
    const QList<pn::answers::OperatorListEntry>& operators, const QString& numeric) {
    std::optional<pn::answers::OperatorListEntry> best;
    auto rank = [](const pn::answers::OperatorListEntry& entry) {
        // Pairs compare their first part first: an allowed GSM entry (true, 1) beats a forbidden
        // LTE one (false, 3), and the generation decides only between entries of equal standing.
        return std::pair(entry.stat != kStatusForbidden, generation(entry.accessTechnology));
    };
    for (const auto& entry : operators) {
        if (entry.numeric != numeric) continue;
        // Strictly greater, so of two equal entries the one listed first stays.
        if (!best || rank(entry) > rank(*best)) best = entry;
    }
    return best;
}
