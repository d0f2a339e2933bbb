// The message pages made from the zone's templates: the shipped templates
// hold the elements the pages fill, a filled page read as rich text (as the
// window's browser reads it) shows the message as the text it is with its
// links, and a missing or broken template gives an empty page.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include "PultaroApp/sms/render/MessageMarkup.h"
#include "PultaroApp/sms/render/PetitionLink.h"
#include "PultaroApp/sms/render/SmsPages.h"
#include "RenderPrinters.h"
#include "support/TempFolder.h"

namespace {

using pn::sms::ChatSide;
using pn::sms::SmsPages;

// PN_SOURCE_DIR is a string literal set by the build and joined to the path at compile time. The
// page tests read the real templates in the source tree, so editing those can fail them.
const QString kZoneResources = QStringLiteral(PN_SOURCE_DIR "/operators/latam");

// Reading a page as rich text goes through QTextDocument, whose fonts need a QGuiApplication; the
// suite sees to it that one exists. The element tests at the end work on strings alone and do
// without this fixture.
class SmsPagesTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these are static rather than locals of this function.
        static int argc = 1;
        static char name[] = "sms_render_test";
        static char* argv[] = {name, nullptr};
        // An application made elsewhere is used as it is. The pointer then stays null and the
        // teardown deletes nothing.
        if (QCoreApplication::instance() == nullptr) application = new QGuiApplication(argc, argv);
    }
    // Run in one process with the area's other suites, whose widgets need an
    // application of their own kind: the one made here goes with the suite.
    static void TearDownTestSuite() {
        delete application;
        application = nullptr;
    }
    static inline QGuiApplication* application = nullptr;

    // The page as the window's browser shows it: its text and the links in it.
    struct ShownPage {
        // The links are listed once for each text fragment that carries them, so a link whose text
        // is split by formatting appears several times in a row.
        QString text;
        std::vector<QUrl> links;
    };
    static ShownPage shown(const QString& page) {
        QTextDocument document;
        document.setHtml(page);
        ShownPage result{document.toPlainText(), {}};
        // Going from block to block follows the document order and also enters table cells, so
        // text laid out in tables is not missed.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                if (const QString href = fragment.fragment().charFormat().anchorHref(); !href.isEmpty())
                    result.links.emplace_back(href);
        return result;
    }

    // Puts the file at sms/<name>.html under the folder given as the zone's resources. Making a
    // folder that already exists does nothing, so several templates can be written to one folder.
    static void writeTemplate(const TempFolder& folder, const std::string& name, const std::string& text) {
        std::filesystem::create_directories(folder / "sms");
        TempFolder::write(folder / ("sms/" + name + ".html"), text);
    }
};

TEST_F(SmsPagesTest, MessagePageShowsTheMessageAsTextWithItsPetitions) {
    const SmsPages pages(kZoneResources);
    const QString text = QStringLiteral(
        "<script>alert(\"x\")</script> a & b\nLlama al 600123456. o escribe a "
        "ana@correo.mx, ver www.ejemplo.com/alta?a=1&b=2");
    const ShownPage page = shown(pages.messagePage(pn::sms::messageMarkup(text, QStringLiteral("latam"))));

    // The whole text is looked for at once, so the script tag must show as characters and the line
    // break must survive as a break.
    EXPECT_TRUE(page.text.contains(text)) << page.text.toStdString();
    std::vector<std::optional<pn::sms::Petition>> petitions;
    for (const QUrl& link : page.links) {
        const auto petition = pn::sms::parsePetitionLink(link);
        // Neighbouring fragments of one link are folded into one petition. A link that is no
        // petition enters as nullopt and makes the comparison fail.
        if (petitions.empty() || petitions.back() != petition) petitions.push_back(petition);
    }
    const std::vector<std::optional<pn::sms::Petition>> expected = {
        pn::sms::Petition{pn::sms::PetitionKind::EmailAddress, "ana@correo.mx"},
        pn::sms::Petition{pn::sms::PetitionKind::OpenWebAddress, "http://www.ejemplo.com/alta?a=1&b=2"},
    };
    EXPECT_EQ(petitions, expected);
}

// The "%2 %1" in the message must come out untouched: filling the template's places one after
// another would replace those inside the inserted text too. The message is handed over already
// escaped but the date is not, so chatEntry has to escape "<9:00>" itself.
TEST_F(SmsPagesTest, ChatPageHoldsEachMessageWithItsDateLineInOrder) {
    const SmsPages pages(kZoneResources);
    const QString received =
        pages.chatEntry(ChatSide::Received, pn::sms::escapedMessageText("¿Vienes? %2 %1"),
                        QStringLiteral("12/12/2026 <9:00>"));
    const QString sent =
        pages.chatEntry(ChatSide::Sent, pn::sms::escapedMessageText("Sí"), QStringLiteral("12/12/2026 9:10"));
    EXPECT_TRUE(received.contains(QLatin1String("msg-date")));
    EXPECT_NE(received, sent);

    const ShownPage page = shown(pages.chatPage({received, sent}));
    const qsizetype firstDate = page.text.indexOf(QLatin1String("12/12/2026 <9:00>"));
    const qsizetype firstText = page.text.indexOf(QStringLiteral("¿Vienes? %2 %1"));
    const qsizetype secondDate = page.text.indexOf(QLatin1String("12/12/2026 9:10"));
    const qsizetype secondText = page.text.indexOf(QStringLiteral("Sí"), secondDate);
    // indexOf gives -1 for missing text. As the first position must be at least 0 and each later
    // one greater than the one before, the chain proves presence as well as order.
    EXPECT_GE(firstDate, 0) << page.text.toStdString();
    EXPECT_GT(firstText, firstDate);
    EXPECT_GT(secondDate, firstText);
    EXPECT_GT(secondText, secondDate);
}

// With no templates at all, and then with one fault in each: sms_template lacks the element to
// fill, chat_template has its element but is larger than kLargestSmsTemplate, and in_sms_template
// has its two places but starts with bytes that are not UTF-8.
TEST_F(SmsPagesTest, MissingOrBrokenTemplatesGiveEmptyPages) {
    TempFolder empty;
    const SmsPages none(QString::fromStdString(empty.path()));
    EXPECT_TRUE(none.messagePage(QStringLiteral("hola")).isEmpty());
    EXPECT_TRUE(none.chatEntry(ChatSide::Received, QStringLiteral("hola"), QStringLiteral("hoy")).isEmpty());
    EXPECT_TRUE(none.chatPage({QStringLiteral("hola")}).isEmpty());

    TempFolder broken;
    writeTemplate(broken, "sms_template", "<html><body><div id=\"Otro\"></div></body></html>");
    writeTemplate(broken, "chat_template",
                  std::string(pn::sms::kLargestSmsTemplate + 1, ' ') + "<div id=\"Chat\"></div>");
    writeTemplate(broken, "in_sms_template", "\xff\xfe<p>%1 %2</p>");
    const SmsPages pages(QString::fromStdString(broken.path()));
    EXPECT_TRUE(pages.messagePage(QStringLiteral("hola")).isEmpty());
    EXPECT_TRUE(pages.chatPage({QStringLiteral("hola")}).isEmpty());
    EXPECT_TRUE(pages.chatEntry(ChatSide::Received, QStringLiteral("hola"), QStringLiteral("hoy")).isEmpty());
}

// The result is the whole page with only that element's content changed, or empty text if the
// element is absent or never closed. Nested elements of the same name have to be counted: in the
// third case the first two "</div>" close the inner ones and the third ends "Sms". In the last
// case the only "</div>" belongs to the inner element, so "Sms" stays open.
TEST(SmsPageElementTest, ContentOfTheElementWithTheIdIsReplaced) {
    struct ElementCase {
        const char* name;
        QString page;
        QString filled;  // with "X" as the element's content
    };
    const ElementCase cases[] = {
        {"empty element", R"(<body><div id="Sms"></div></body>)", R"(<body><div id="Sms">X</div></body>)"},
        {"old content replaced", R"(<div id="Sms"><p>a</p></div><p>b</p>)",
         R"(<div id="Sms">X</div><p>b</p>)"},
        {"nested element of the same name", R"(<div id="Sms"><div>a</div><div>b</div></div><div>c</div>)",
         R"(<div id="Sms">X</div><div>c</div>)"},
        {"other attributes", R"(<td class="m" id="Sms" align="left">a</td>)",
         R"(<td class="m" id="Sms" align="left">X</td>)"},
        {"no element with the id", R"(<div id="Chat"></div>)", ""},
        {"an id that only starts the same", R"(<div id="Smsx"></div>)", ""},
        {"not closed", R"(<div id="Sms"><div>a</div>)", ""},
    };
    for (const ElementCase& c : cases)
        EXPECT_EQ(pn::sms::pageWithElementContent(c.page, QStringLiteral("Sms"), QStringLiteral("X")),
                  c.filled)
            << c.name;
}

}  // namespace
