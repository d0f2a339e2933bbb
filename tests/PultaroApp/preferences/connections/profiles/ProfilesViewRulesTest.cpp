// The WWAN profiles view's rules: who may be deleted, the text above the
// list, the log's check box and label, its header and its mail.

#include <gtest/gtest.h>

#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/preferences/connections/profiles/ConnectionLogText.h"
#include "PultaroApp/preferences/connections/profiles/ProfilesViewRules.h"

namespace {

using pn::profiles::RemovalFacts;

// The profile in use is held back only while the link is up, while it is disconnecting, or while a
// connection over WWAN is being made. An operator profile is refused in every state listed, and
// another user profile stays removable in both busy states tried.
TEST(ProfilesViewRules, OperatorProfilesNeverAndTheProfileInUseNotWhileTheModemIsBusy) {
    // The first and last facts are fixed here: something is selected, and the profile in use is
    // "Casa". A case is therefore about the profile in use exactly when its selected name is
    // "Casa".
    const auto facts = [](bool user, const char* selected, bool connecting, const char* technology,
                          bool disconnecting, bool link) {
        return RemovalFacts{true, user, selected, connecting, technology, disconnecting, link, "Casa"};
    };
    const struct {
        const char* what;
        RemovalFacts facts;
        bool removable;
    } cases[] = {
        {"nothing selected", RemovalFacts{}, false},
        {"an operator profile, idle", facts(false, "Alfa", false, "", false, false), false},
        {"an operator profile not in use, link up", facts(false, "Alfa", false, "", false, true), false},
        {"the user profile in use, idle", facts(true, "Casa", false, "", false, false), true},
        {"the user profile in use, link up", facts(true, "Casa", false, "", false, true), false},
        {"the user profile in use, connecting over WWAN", facts(true, "Casa", true, "WWAN", false, false), false},
        {"the user profile in use, disconnecting", facts(true, "Casa", false, "", true, false), false},
        {"the user profile named, connecting over Wi-Fi", facts(true, "Casa", true, "WI-FI", false, false), true},
        {"another user profile, link up", facts(true, "Oficina", false, "", false, true), true},
        {"another user profile, connecting over WWAN", facts(true, "Oficina", true, "WWAN", false, false), true},
    };
    for (const auto& c : cases) EXPECT_EQ(pn::profiles::canRemoveSelectedConnection(c.facts), c.removable) << c.what;
}

// German wins over the subzone, so "de" with "mx" still gets the German text. After that, "gb"
// picks the window text, in capitals too, and the remaining cases get the general one. "dk" shows
// that a first letter in common with "de" is not enough.
TEST(ProfilesViewRules, ThePrologueFollowsTheLanguageThenTheSubzone) {
    // Apart from the German text, each key comes back in angle brackets, so the expected string
    // tells which key was looked up. The German one has a %@ for the app's name, which the first
    // case expects without its "Latam".
    const auto localize = [](const QString& key) {
        return key == "preferences.profiles.prologue.de" ? QStringLiteral("Hier Können Sie neue Verbindungen zum %@ hinzufügen")
                                                         : QStringLiteral("<%1>").arg(key);
    };
    const struct {
        const char* language;
        const char* subzone;
        const char* appName;
        const char* expected;
    } cases[] = {
        {"de", "mx", "Pultaro Norvane Latam", "Hier Können Sie neue Verbindungen zum Pultaro Norvane hinzufügen"},
        {"de-AT", "gb", "Pultaro Norvane", "Hier Können Sie neue Verbindungen zum Pultaro Norvane hinzufügen"},
        {"en-GB", "gb", "Pultaro Norvane", "<window.text.profiles.prologue>"},
        {"es-MX", "GB", "Pultaro Norvane", "<window.text.profiles.prologue>"},
        {"es_MX", "mx", "Pultaro Norvane Latam", "<preferences.profiles.prologue>"},
        {"dk", "mx", "Pultaro Norvane Latam", "<preferences.profiles.prologue>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pn::profiles::profilesPrologue(c.language, c.subzone, c.appName, localize), c.expected) << c.language;
}

// A stored value beats the region even when it is not a known word: "yes" is not "YES", so it
// leaves the box clear although the region says true. Only an unset value falls back to the
// region.
TEST(ProfilesViewRules, TheLogBoxShowsTheStoredChoiceElseTheRegions) {
    const struct {
        std::optional<std::string> stored;
        bool regionalSwitch;
        bool ticked;
    } cases[] = {
        {std::nullopt, true, true}, {std::nullopt, false, false}, {"YES", false, true},
        {"NO", true, false},        {"yes", true, false},          {"", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pn::profiles::isConnectionLogBoxTicked(c.stored, c.regionalSwitch), c.ticked)
            << c.stored.value_or("unset") << " " << c.regionalSwitch;
}

TEST(ProfilesViewRules, ALogPathOf75CharactersIsCutAroundItsMiddle) {
    // The folder has 54 characters, so 16 of 'k' and the 4 of ".txt" make 74, the longest path
    // shown whole.
    const QString folder = QStringLiteral("/home/usuario/.local/share/Pultaro Norvane Latam/Logs/");
    const QString of74 = folder + QString(74 - folder.size() - 4, QLatin1Char('k')) + QStringLiteral(".txt");
    ASSERT_EQ(of74.size(), 74);
    EXPECT_EQ(pn::profiles::logPathLabelText(of74), of74);

    // 7 * 10 + 5 = 75 characters. The cut drops the four at 35 to 38 and puts three dots there, so
    // the label has 35 + 3 + 36 = 74.
    const QString of75 = QStringLiteral("0123456789").repeated(7) + QStringLiteral("ABCDE");
    // h = 37, k = 2: the first 35 characters, "...", the characters from 39 on.
    EXPECT_EQ(pn::profiles::logPathLabelText(of75), of75.left(35) + "..." + of75.mid(39));
}

TEST(ProfilesViewRules, TheLogHeaderNamesTheDevicesThereAre) {
    // With neither modem nor Wi-Fi address, the header is just the app and system lines, with no
    // blank device lines.
    pn::profiles::ConnectionLogFacts facts{"Pultaro Norvane Latam", "2.4.1", "Debian GNU/Linux 12", {}, {}};
    EXPECT_EQ(pn::profiles::connectionLogHeader(facts),
              (QStringList{"Pultaro Norvane Latam v2.4.1", "OS Debian GNU/Linux 12"}));

    // The operator's name holds a literal %1, which a chained QString::arg() would take for a
    // place to fill. The header must carry it unchanged.
    facts.modem = pn::ConnectionsPaneNetwork::ModemDetails{"E3372", "Norvane", "22.315", "860000000000001",
                                                           "334020000000001", "Operador MX %1", false};
    facts.wifiMacAddress = QStringLiteral("00:11:22:33:44:55");
    EXPECT_EQ(pn::profiles::connectionLogHeader(facts),
              (QStringList{"Pultaro Norvane Latam v2.4.1", "OS Debian GNU/Linux 12", "WWAN device model: E3372",
                           "WWAN device manufacturer: Norvane", "WWAN device revision: 22.315",
                           "WWAN device IMEI: 860000000000001", "WWAN device IMSI: 334020000000001",
                           "WWAN operator: Operador MX %1", "WiFi device physical address: 00:11:22:33:44:55"}));
}

// The app's name itself contains %@. The version must go to the format's second %@ and not to the
// one just put in by the name, so the two are not filled by repeated replacing.
TEST(ProfilesViewRules, TheLogGoesToTheOperatorAttached) {
    const platform::MailDraft draft = pn::profiles::connectionLogMail(
        "Log de %@ version %@", "Pultaro %@", "2.4.1", "logs@operador.example", "/tmp/Logs/kovalog.txt");
    EXPECT_EQ(draft.subject, "Log de Pultaro %@ version 2.4.1");
    EXPECT_EQ(draft.body, "");
    EXPECT_EQ(draft.recipients, QStringList{"logs@operador.example"});
    EXPECT_EQ(draft.attachments, QStringList{"/tmp/Logs/kovalog.txt"});
}

}  // namespace
