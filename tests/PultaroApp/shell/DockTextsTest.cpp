// The dock's rules as plain functions: labels, speeds, frames, levels and tiles.

#include <gtest/gtest.h>

#include <ostream>

#include "PultaroApp/shell/dock/DockTexts.h"

// GoogleTest picks this overload up when an expectation fails, so a QString is shown as readable
// text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

using namespace pn::dock;

namespace {

// Every label a user sees comes from the strings table: the marks show a
// text that did not.
QString marked(const QString& key) { return QLatin1Char('<') + key + QLatin1Char('>'); }

// The marks show which path a label took: 60, 70 and 80 hand a fixed name to the lookup, the other
// known codes a table key. Unknown codes such as 90 and -1 return an empty string without marks.
// Fast is not simply a higher code: 80 is not fast, while 20 is.
TEST(DockTexts, TechnologyLabelsByCode) {
    const struct {
        int code;
        const char* label;
        bool fast;
    } cases[] = {
        {0, "<device.tech.label.gprs>", false},
        {10, "<device.tech.label.umts>", false},
        {20, "<device.tech.label.hsdpa>", true},
        {30, "<device.tech.label.hsupa>", true},
        {40, "<device.tech.label.hspa>", true},
        {60, "<HSPA+>", true},
        {50, "<device.tech.label.edge>", false},
        {70, "<DC-HSPA+>", true},
        {80, "<LTE>", false},
        {90, "", false},
        {-1, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(technologyLabel(c.code, marked), QString::fromLatin1(c.label)) << c.code;
        EXPECT_EQ(isFastTechnology(c.code), c.fast) << c.code;
    }
}

TEST(DockTexts, HsupaAndHsdpaLabelsReadHsdpa) {
    const Localize localize = [](const QString& key) {
        return key == QLatin1String("device.tech.label.hsupa") ? QStringLiteral("HSUPA")
                                                               : QStringLiteral("3.5G");
    };
    EXPECT_EQ(transformTechLabelString(QStringLiteral("HSUPA"), localize), QStringLiteral("HSDPA"));
    EXPECT_EQ(transformTechLabelString(QStringLiteral("3.5G"), localize), QStringLiteral("HSDPA"));
    EXPECT_EQ(transformTechLabelString(QStringLiteral("LTE"), localize), QStringLiteral("LTE"));
}

TEST(DockTexts, SignalWordsAndPictures) {
    EXPECT_EQ(signalWordKey(0), QStringLiteral("dock.window.signal.value.verypoor"));
    EXPECT_EQ(signalWordKey(3), QStringLiteral("dock.window.signal.value.normal"));
    EXPECT_EQ(signalWordKey(5), QStringLiteral("dock.window.signal.value.verygood"));
    // Level 6 lies past the last word, very good at 5, and reads as unknown, yet it still has a
    // picture name.
    EXPECT_EQ(signalWordKey(6), QStringLiteral("dock.window.signal.value.unknown"));
    EXPECT_EQ(signalImageName(6), QStringLiteral("06_icn_cobertura_3G"));
}

// The second argument is the last frame, not a fixed 57: both 57 of 57 and 32 of 32 return to 01.
// The number keeps two digits, so 01 gives 02 and 09 gives 10.
TEST(DockTexts, LogoFramesAdvanceAndWrap) {
    EXPECT_EQ(nextLogoFrame(QStringLiteral("logo-girando_01"), 57), QStringLiteral("logo-girando_02"));
    EXPECT_EQ(nextLogoFrame(QStringLiteral("logo-girando_09"), 57), QStringLiteral("logo-girando_10"));
    EXPECT_EQ(nextLogoFrame(QStringLiteral("logo-girando_56"), 57), QStringLiteral("logo-girando_57"));
    EXPECT_EQ(nextLogoFrame(QStringLiteral("logo-girando_57"), 57), QStringLiteral("logo-girando_01"));
    EXPECT_EQ(nextLogoFrame(QStringLiteral("logo-girando_32"), 32), QStringLiteral("logo-girando_01"));
}

// The level counts whole tenths of the amount, rounded down: 999 of 1000 is 9.99 tenths and gives
// 9. It is not capped, so 1500 of 1000 gives 15. An amount of zero gives level 0 whatever was
// used.
TEST(DockTexts, LevelOfTheExpensesButton) {
    const struct {
        int amount;
        double used;
        int level;
    } cases[] = {{1000, 0, 0},   {1000, 5, 0},     {1000, 10, 1},    {1000, 100, 1}, {1000, 150, 1},
                 {1000, 999, 9}, {1000, 1000, 10}, {1000, 1500, 15}, {0, 500, 0}};
    for (const auto& c : cases) EXPECT_EQ(levelIndicatorCalcs(c.amount, c.used), c.level) << c.used;
}

TEST(DockTexts, HelpLinkIsCutFrom66Characters) {
    // The scheme's 8 characters plus 57 make 65, the longest text left whole. One more and the
    // first 64 are kept with three dots, 67 characters in all.
    const QString of65 = QStringLiteral("https://") + QString(57, u'a');
    const QString of66 = of65 + QLatin1Char('b');
    EXPECT_EQ(helpLinkText(of65), of65);
    EXPECT_EQ(helpLinkText(of66), of66.left(64) + QStringLiteral("..."));
}

// Unread messages select a message picture, and -1 counts as none, like 0. With nothing unread, an
// empty subzone gives the disabled picture even while connected.
TEST(DockTexts, TilePictures) {
    const struct {
        int unread;
        const char* subZone;
        bool de;
        bool connected;
        const char* image;
    } cases[] = {
        {3, "ar", false, true, "conect_sms.icns"},
        {3, "ar", false, false, "icon_noconect_sms.icns"},
        // Unread messages without a subzone still show a picture.
        {3, "", false, false, "icon_noconect_sms.icns"},
        {2, "gb", false, true, "kyrauk_icon_con_sisms.icns"},
        {0, "", false, true, "pndisabled.icns"},
        {0, "gb", false, false, "kyrauk_icon_dis_nosms.icns"},
        {0, "cz", false, true, "kyra_icon.icns"},
        {0, "de", true, false, "kyra_icon.icns"},
        {0, "ar", false, true, "icon_conect.icns"},
        {-1, "ar", false, false, "icon_noconect.icns"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            tileImageName(c.unread, QString::fromLatin1(c.subZone), c.de, c.connected, QStringLiteral("pn")),
            QString::fromLatin1(c.image))
            << c.unread << c.subZone;
}

// Only the first letter of each word changes; the trailing dots stay as they are.
TEST(DockTexts, CapitalisesEachWord) {
    EXPECT_EQ(capitalized(QStringLiteral("connecting to the network...")),
              QStringLiteral("Connecting To The Network..."));
}

}  // namespace
