// Documents opened with the application, routed by their root element.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/shell/OpenedDocument.h"
#include "ShellTestSupport.h"

namespace {

// Checks how a document is read, classified and handed on. The text tests call
// readOpenedDocumentText directly; the path tests put files, links and a FIFO in a temporary
// folder for readOpenedDocument. Both answer with an OpenedDocument, whose kind routes it and
// whose problem says why it was refused. The delegate tests call openFile on a DelegateFixture and
// look at what its fakes received. Waiting runs on the fixture's scheduler, so no real time
// passes.
struct DocumentCase {
    const char* name;
    const char* xml;
    OpenedDocument::Kind kind;
};

// A document of `xml` in `folder`; its path, or empty when it cannot be written.
QString writeDocument(const QTemporaryDir& folder, const char* name, const char* xml) {
    const QString path = folder.filePath(QLatin1String(name));
    QFile file(path);
    // An empty path stands for a failed open or write, so callers assert on it before going on.
    // The QFile closes as it leaves scope, which flushes the text before anyone reads the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) < 0) return {};
    return path;
}

class OpenedDocuments : public ::testing::TestWithParam<DocumentCase> {};

// Compares the kind alone. From the table: a profile inside a list is still found, the same
// element as the root is not, and a tag left open makes the text Unreadable rather than NotOurs.
TEST_P(OpenedDocuments, AreRoutedByTheRootsUniqueChild) {
    EXPECT_EQ(readOpenedDocumentText(GetParam().xml).kind, GetParam().kind);
}

using Kind = OpenedDocument::Kind;
// The last argument turns each case's name into the test's suffix, so names have to be unique and
// made of letters and digits, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenedDocuments,
    ::testing::Values(
        DocumentCase{"Wifi", "<kova><wifi-connection><ssid>x</ssid></wifi-connection></kova>", Kind::WifiConnection},
        DocumentCase{"Favourite", "<kova><favorite name='a'/></kova>", Kind::Favourite},
        DocumentCase{"Profile", "<kova><wwan-connection/></kova>", Kind::WwanConnection},
        DocumentCase{"DeepProfile", "<kova><list><wwan-connection/></list></kova>", Kind::WwanConnection},
        // Wi-Fi goes first when a document holds several kinds.
        DocumentCase{"WifiBeforeProfile", "<kova><wwan-connection/><wifi-connection/></kova>", Kind::WifiConnection},
        // Two of a kind count as none.
        DocumentCase{"TwoProfiles", "<kova><wwan-connection/><wwan-connection/></kova>", Kind::NotOurs},
        DocumentCase{"NotOurs", "<html><body/></html>", Kind::NotOurs},
        DocumentCase{"RootOnly", "<wwan-connection/>", Kind::NotOurs},
        DocumentCase{"Broken", "<kova><wwan-connection></kova>", Kind::Unreadable},
        DocumentCase{"Empty", "", Kind::Unreadable}),
    [](const auto& test) { return std::string(test.param.name); });

// A document's content is the sender's choice: the bounded reader refuses
// what could blow up or reach outside, and says why.
TEST(OpenedDocumentReader, RefusesHostileContentWithItsReason) {
    // The root counts as the first level, hence depth - 1 inner elements: nested(3) is kova, d, d.
    // This lets the calls below land exactly on the limit and one past it.
    const auto nested = [](int depth) {
        return "<kova>" + QByteArray("<d>").repeated(depth - 1) + QByteArray("</d>").repeated(depth - 1) + "</kova>";
    };
    // Each reason is a fragment of the expected problem text. The size and length cases are
    // derived from kOpenedDocumentLimits and so follow it: the padding alone fills the byte cap
    // and the tags push it over, and the text is one character too long.
    const struct {
        const char* name;
        QByteArray xml;
        const char* reason;
    } cases[] = {
        {"external entity", "<!DOCTYPE kova [<!ENTITY f SYSTEM \"file:///etc/passwd\">]><kova><favorite>&f;</favorite></kova>",
         "document type"},
        {"expanding entities",
         "<!DOCTYPE kova [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><kova><favorite>&b;</favorite></kova>",
         "document type"},
        {"oversized", "<kova><wwan-connection/>" + QByteArray(kOpenedDocumentLimits.bytes, ' ') + "</kova>", "larger than"},
        {"too deep", nested(kOpenedDocumentLimits.depth + 1), "deeper than"},
        {"a text too long", "<kova><favorite>" + QByteArray(kOpenedDocumentLimits.textLength + 1, 'x') + "</favorite></kova>",
         "longer than"},
    };
    for (const auto& c : cases) {
        const OpenedDocument read = readOpenedDocumentText(c.xml);
        EXPECT_EQ(read.kind, Kind::Unreadable) << c.name;
        EXPECT_TRUE(read.problem.contains(QLatin1String(c.reason))) << c.name << ": " << read.problem.toStdString();
    }
    // The limit itself is allowed: at exactly this depth the text is accepted as readable and
    // turned down for holding nothing known, so the kind is NotOurs, not Unreadable.
    EXPECT_EQ(readOpenedDocumentText(nested(kOpenedDocumentLimits.depth)).kind, Kind::NotOurs);
}

// What may lie at a document's path: only a regular file within the size
// cap is read; the rest is refused at once, never waited on or read to no end.
TEST(OpenedDocumentReader, ReadsOnlyARegularFileWithinTheCap) {
    QTemporaryDir folder;
    const QString profile = writeDocument(folder, "profile.xml", "<kova><wwan-connection/></kova>");
    ASSERT_FALSE(profile.isEmpty());
    const QString fifo = folder.filePath(QStringLiteral("fifo.xml"));
    // No writer ever opens this FIFO, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = folder.filePath(QStringLiteral("large.xml"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Growing the file by resize gives it a size one byte past the cap without writing any
        // content; the block closes it before it is read.
        ASSERT_TRUE(file.resize(kOpenedDocumentLimits.bytes + 1));
    }
    // An empty result means the link could not be made; the loop's first assertion catches it.
    const auto link = [&folder](const char* name, const QString& target) {
        const QString path = folder.filePath(QLatin1String(name));
        return QFile::link(target, path) ? path : QString();
    };
    // The expected texts are looked up by key, so the test does not depend on their wording.
    const QString notAFile =
        pn::StringsTables::shared().localizedString(QStringLiteral("error.open.document.not.a.file"));
    const QString tooLarge =
        pn::StringsTables::shared().localizedString(QStringLiteral("error.open.document.too.large"));
    struct Case {
        const char* what;
        QString path;
        OpenedDocument::Kind kind;
        QString problem;
    };
    for (const Case& c : {Case{"regular file", profile, OpenedDocument::Kind::WwanConnection, {}},
                          Case{"link to a regular file", link("profile-link.xml", profile),
                               OpenedDocument::Kind::WwanConnection, {}},
                          Case{"FIFO without a writer", fifo, OpenedDocument::Kind::Unreadable, notAFile},
                          Case{"endless device", QStringLiteral("/dev/zero"), OpenedDocument::Kind::Unreadable, notAFile},
                          Case{"link to the device", link("zero.xml", QStringLiteral("/dev/zero")),
                               OpenedDocument::Kind::Unreadable, notAFile},
                          Case{"link to the FIFO", link("fifo-link.xml", fifo), OpenedDocument::Kind::Unreadable, notAFile},
                          Case{"file over the cap", large, OpenedDocument::Kind::Unreadable, tooLarge}}) {
        ASSERT_FALSE(c.path.isEmpty()) << c.what;
        const OpenedDocument read = readOpenedDocument(c.path);
        EXPECT_EQ(read.kind, c.kind) << c.what;
        EXPECT_EQ(read.problem, c.problem) << c.what;
    }
}

TEST(OpenedDocumentDelegate, RefusesADocumentThatIsNotOursWithAnAlert) {
    QTemporaryDir folder;
    const QString path = writeDocument(folder, "page.xml", "<html><body/></html>");
    ASSERT_FALSE(path.isEmpty());
    DelegateFixture f;
    EXPECT_FALSE(f.delegate.openFile(path));
    ASSERT_EQ(f.alerts.asked.size(), 1u);
    EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("error.open.document.not.ours"));
    EXPECT_TRUE(f.profiles.imported.isEmpty());
}

TEST(OpenedDocumentDelegate, AddsAProfileDocumentToTheProfiles) {
    QTemporaryDir folder;
    const QString path = writeDocument(folder, "profile.xml", "<kova><wwan-connection/></kova>");
    ASSERT_FALSE(path.isEmpty());
    DelegateFixture f;
    EXPECT_TRUE(f.delegate.openFile(path));
    // What reaches the profiles is the path, once, not the parsed text.
    EXPECT_EQ(f.profiles.imported, QStringList{path});
}

TEST(OpenedDocumentDelegate, AWifiDocumentWaitsForWifiFourTimesFiveSecondsApart) {
    QTemporaryDir folder;
    const QString path = writeDocument(folder, "wifi.xml", "<kova><wifi-connection/></kova>");
    ASSERT_FALSE(path.isEmpty());
    DelegateFixture f;
    f.delegate.openFile(path);
    // Four waits of 5000 ms make 20000 ms: at 19999 the user has been told nothing, and the next
    // millisecond brings the one alert.
    f.scheduler.advance(std::chrono::milliseconds(19999));
    EXPECT_TRUE(f.alerts.asked.empty());
    f.scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(f.alerts.asked.size(), 1u);

    DelegateFixture later;
    later.delegate.openFile(path);
    // Wi-Fi comes on after the document was opened, so the import has to come from the recheck at
    // 5000 ms.
    later.network.wifiOn = true;
    later.scheduler.advance(std::chrono::milliseconds(5000));
    EXPECT_EQ(later.recorder.callsStartingWith("network.importWifiProfile").size(), 1u);
}

// Favourite documents go to the favourites; without them they are refused.
TEST(OpenedDocumentDelegate, AFavouriteDocumentGoesToTheFavourites) {
    QTemporaryDir folder;
    const QString path = writeDocument(folder, "favourite.xml", "<kova><favorite><name>News</name></favorite></kova>");
    ASSERT_FALSE(path.isEmpty());

    DelegateFixture without;
    EXPECT_FALSE(without.delegate.openFile(path));
    ASSERT_EQ(without.alerts.asked.size(), 1u);
    EXPECT_EQ(without.alerts.asked[0].message, QStringLiteral("error.open.document.not.ours"));

    for (const bool imports : {true, false}) {
        DelegateFixture f;
        // Outlets are taken as a copy, changed and set back whole, so the fixture's other outlets
        // are kept.
        PNPultaroNorvane::Outlets outlets = f.outlets();
        outlets.favouriteManager = &f.favourites;
        f.delegate.setOutlets(outlets);
        f.favourites.imports = imports;
        EXPECT_EQ(f.delegate.openFile(path), imports);
        EXPECT_EQ(f.recorder.callsStartingWith("favourites"), std::vector<std::string>{"favourites.import " + path.toStdString()});
        EXPECT_TRUE(f.alerts.asked.empty()) << "the favourites tell of a bad file themselves";
    }
}

}  // namespace
