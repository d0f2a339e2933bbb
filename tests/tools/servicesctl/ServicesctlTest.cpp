// servicesctl run as a program: the items the news window takes of feeds of
// every shape operators publish, and the hotspot-list and favourite verdicts.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The exit code stays -1 when the tool did not start, did not finish in time or crashed. No test
// expects that value, so such a run fails its checks instead of passing for a refusal.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The tool runs as a separate process, so its input has to reach it as files. Each test has its
// own temporary folder for them, removed with the fixture.
class Servicesctl : public testing::Test {
  protected:
    // Puts the bytes on disk unchanged, whatever encoding they are in, and returns the path to
    // hand to the tool. The file closes on return, so the tool finds it complete. Writing the same
    // name again replaces the content.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    static ToolRun run(const QStringList& arguments) {
        QProcess tool;
        // The path is a string literal set by the build. The arguments go to the program as a list
        // without a shell, so spaces in a date such as "Fri, 13 Jun 2025 09:00:00 GMT" need no
        // quoting.
        tool.start(QStringLiteral(SERVICESCTL_PATH), arguments);
        ToolRun result;
        // The limit is 30 seconds. On the early return the process object goes out of scope, which
        // kills a tool that is still running.
        if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit) return result;
        result.exitCode = tool.exitCode();
        // The tool's output is taken as UTF-8 whatever the encoding of the feed it read.
        result.out = QString::fromUtf8(tool.readAllStandardOutput());
        result.err = QString::fromUtf8(tool.readAllStandardError());
        return result;
    }

    QTemporaryDir dir_;
};

// Wraps items in a channel whose link ends in /mx/, and that link is the base for relative ones:
// noticias/3.html becomes /mx/noticias/3.html on that host, while /otra/4.html starts from its
// root. The declaration only states an encoding; nothing is converted, so the caller must supply
// bytes that suit it.
QByteArray rss2(const QByteArray& items, const QByteArray& declaration = "<?xml version=\"1.0\"?>") {
    return declaration + "<rss version=\"2.0\"><channel><title>Norvane</title><link>https://news.norvane.example/mx/"
                         "</link><description>d</description>" + items + "</channel></rss>";
}

// The parts are spliced in as they are, so a title needs its own escaping or CDATA section, and
// may hold bytes that are not UTF-8. The closing tag comes last, which lets callers add a guid by
// replacing it.
QByteArray item(const QByteArray& title, const QByteArray& link, const QByteArray& date) {
    return "<item><title>" + title + "</title><link>" + link + "</link><pubDate>" + date + "</pubDate></item>";
}

// An expected line is the date in UTC, the title and the link, with tabs between. An item without
// a usable link still has its second tab, so its line ends in one. The name becomes part of the
// test's name and must be unique, made of letters and digits.
struct FeedCase {
    const char* name;
    QByteArray feed;
    QStringList lines;  // the output's lines, in order
};

// Joins the file and process helpers to the parameter, so one test body serves every shape.
class ServicesctlFeed : public Servicesctl, public testing::WithParamInterface<FeedCase> {};

// A window that took the items up to this date before; the shapes' items are newer.
const QString kSince = QStringLiteral("2025-01-01T00:00:00Z");

TEST_P(ServicesctlFeed, PrintsTheItemsTheNewsWindowTakes) {
    const FeedCase& c = GetParam();
    // The explicit date keeps the result independent of when the tool was built. Without it the
    // tool measures items against its build date, and these items from June 2025 could be left
    // out.
    const ToolRun result = run({QStringLiteral("feed"), write(QStringLiteral("feed.xml"), c.feed), kSince});
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
    // The whole output is compared, so an extra line, a missing one or a changed order fails as
    // well as a wrong field.
    EXPECT_EQ(result.out, c.lines.join(u'\n') + u'\n') << qPrintable(result.err);
}

// Dates come out in UTC: 10:30 at +01:00 is 09:30, and 11:00 CEST and 10:00 BST are both 09:00.
// Byte 0xA4 is the euro sign in ISO-8859-15, while 0x93 in a feed declared ISO-8859-1 is read as
// the Windows-1252 quotation mark. Literals are split after such escapes because "\x93Caf" would
// take the letters as more hex digits. Items without a guid that share a link all stay when their
// title or date differs. Links that are not http or https, or have no host, are dropped while the
// item is kept.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ServicesctlFeed,
    testing::Values(
        FeedCase{"Rss1WithDcDate",
                 R"(<?xml version="1.0"?>
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns="http://purl.org/rss/1.0/"
         xmlns:dc="http://purl.org/dc/elements/1.1/">
  <channel rdf:about="https://news.norvane.example/mx/noticias.rdf"><title>Noticias</title>
    <link>https://news.norvane.example/mx/</link></channel>
  <item rdf:about="https://news.norvane.example/mx/1"><title>Nuevas tarifas</title>
    <link>https://news.norvane.example/mx/1</link><dc:date>2025-06-13T09:00:00Z</dc:date></item>
  <item rdf:about="urn:norvane:2"><title>Cobertura</title><dc:date>2025-06-14T10:30:00+01:00</dc:date></item>
</rdf:RDF>)",
                 {"2025-06-13T09:00:00Z\tNuevas tarifas\thttps://news.norvane.example/mx/1",
                  "2025-06-14T09:30:00Z\tCobertura\t"}},
        FeedCase{"Rss2WithoutGuid",
                 rss2(item("Con guid", "https://a.example/1", "Fri, 13 Jun 2025 09:00:00 GMT").replace(
                          "</item>", "<guid>g-1</guid></item>") +
                      item("Sin guid", "https://a.example/2", "Fri, 13 Jun 2025 10:00:00 GMT") +
                      "<item><title>Sin guid ni enlace</title><pubDate>Fri, 13 Jun 2025 11:00:00 GMT</pubDate></item>"),
                 {"2025-06-13T09:00:00Z\tCon guid\thttps://a.example/1",
                  "2025-06-13T10:00:00Z\tSin guid\thttps://a.example/2",
                  "2025-06-13T11:00:00Z\tSin guid ni enlace\t"}},
        FeedCase{"OddDates",
                 rss2(item("one-digit hour", "https://a.example/1", "Fri, 13 Jun 2025 9:00:00 GMT") +
                      item("lower-case month", "https://a.example/2", "fri, 13 jun 2025 09:00:00 GMT") +
                      item("zone name", "https://a.example/3", "Fri, 13 Jun 2025 11:00:00 CEST") +
                      item("british summer", "https://a.example/4", "Fri, 13 Jun 2025 10:00:00 BST") +
                      item("iso", "https://a.example/5", "2025-06-13T10:00:00+01:00")),
                 {"2025-06-13T09:00:00Z\tone-digit hour\thttps://a.example/1",
                  "2025-06-13T09:00:00Z\tlower-case month\thttps://a.example/2",
                  "2025-06-13T09:00:00Z\tzone name\thttps://a.example/3",
                  "2025-06-13T09:00:00Z\tbritish summer\thttps://a.example/4",
                  "2025-06-13T09:00:00Z\tiso\thttps://a.example/5"}},
        FeedCase{"Windows1252",
                 rss2(item("\x93" "Caf\xE9" "\x94 \x96 5\x80", "https://a.example/1", "Fri, 13 Jun 2025 09:00:00 GMT"),
                      "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"),
                 {QString::fromUtf8("2025-06-13T09:00:00Z\t\u201cCaf\u00e9\u201d \u2013 5\u20ac\thttps://a.example/1")}},
        FeedCase{"Latin9",
                 rss2(item("Tarifa 5\xA4, \xA6" "koda", "https://a.example/1", "Fri, 13 Jun 2025 09:00:00 GMT"),
                      "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>"),
                 {QString::fromUtf8("2025-06-13T09:00:00Z\tTarifa 5\u20ac, \u0160koda\thttps://a.example/1")}},
        FeedCase{"Latin1WithWindows1252Quotes",
                 rss2(item("\x93" "Caf\xE9" "\x94 \x96 5\x80", "https://a.example/1", "Fri, 13 Jun 2025 09:00:00 GMT"),
                      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
                 {QString::fromUtf8("2025-06-13T09:00:00Z\t\u201cCaf\u00e9\u201d \u2013 5\u20ac\thttps://a.example/1")}},
        FeedCase{"Rss091WithItsPublicDocumentType",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                 "<!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\"\n"
                 "  \"http://127.0.0.1:1/publish/formats/rss-0.91.dtd\">\n"
                 "<rss version=\"0.91\"><channel><title>Norvane</title><link>https://news.norvane.example/mx/</link>"
                 "<description>d</description><language>es</language>" +
                     item("Cobertura", "https://a.example/1", "Fri, 13 Jun 2025 09:00:00 GMT") + "</channel></rss>",
                 {"2025-06-13T09:00:00Z\tCobertura\thttps://a.example/1"}},
        FeedCase{"ItemsWithoutGuidSharingALink",
                 rss2(item("Ofertas", "https://a.example/ofertas", "Fri, 13 Jun 2025 09:00:00 GMT") +
                      item("Datos al doble", "https://a.example/ofertas", "Fri, 13 Jun 2025 09:00:00 GMT") +
                      item("Ofertas", "https://a.example/ofertas", "Sat, 14 Jun 2025 09:00:00 GMT")),
                 {"2025-06-13T09:00:00Z\tOfertas\thttps://a.example/ofertas",
                  "2025-06-13T09:00:00Z\tDatos al doble\thttps://a.example/ofertas",
                  "2025-06-14T09:00:00Z\tOfertas\thttps://a.example/ofertas"}},
        FeedCase{"BadLinks",
                 rss2(item("spaces", "  https://a.example/trimmed  ", "Fri, 13 Jun 2025 09:00:00 GMT") +
                      item("upper case", "HTTP://A.EXAMPLE/Up", "Fri, 13 Jun 2025 09:00:00 GMT") +
                      item("relative", "noticias/3.html", "Fri, 13 Jun 2025 09:00:00 GMT") +
                      item("rooted", "/otra/4.html", "Fri, 13 Jun 2025 09:00:00 GMT") +
                      item("script", "javascript:alert(1)", "Fri, 13 Jun 2025 09:00:00 GMT") +
                      item("file", "file:///etc/passwd", "Fri, 13 Jun 2025 09:00:00 GMT") +
                      item("no host", "http:///relative", "Fri, 13 Jun 2025 09:00:00 GMT")),
                 {"2025-06-13T09:00:00Z\tspaces\thttps://a.example/trimmed",
                  "2025-06-13T09:00:00Z\tupper case\thttp://a.example/Up",
                  "2025-06-13T09:00:00Z\trelative\thttps://news.norvane.example/mx/noticias/3.html",
                  "2025-06-13T09:00:00Z\trooted\thttps://news.norvane.example/otra/4.html",
                  "2025-06-13T09:00:00Z\tscript\t", "2025-06-13T09:00:00Z\tfile\t",
                  "2025-06-13T09:00:00Z\tno host\t"}},
        FeedCase{"HtmlInTitles",
                 rss2(item("I &amp;hearts; &lt;b&gt;datos&lt;/b&gt;", "https://a.example/1",
                           "Fri, 13 Jun 2025 09:00:00 GMT") +
                      item("<![CDATA[<style>b { color: red }</style>Sin <!-- nota --> estilo]]>", "https://a.example/2",
                           "Fri, 13 Jun 2025 09:00:00 GMT") +
                      item("<![CDATA[<a title=\"1 > 0\" href=\"x\">Enlace</a> <img src=\"http://t.example/p.gif\">]]>",
                           "https://a.example/3", "Fri, 13 Jun 2025 09:00:00 GMT") +
                      item("<![CDATA[Uno<br>dos\ttres]]>", "https://a.example/4", "Fri, 13 Jun 2025 09:00:00 GMT")),
                 {QString::fromUtf8("2025-06-13T09:00:00Z\tI \u2665 datos\thttps://a.example/1"),
                  "2025-06-13T09:00:00Z\tSin estilo\thttps://a.example/2",
                  "2025-06-13T09:00:00Z\tEnlace\thttps://a.example/3",
                  "2025-06-13T09:00:00Z\tUno dos tres\thttps://a.example/4"}}),
    [](const testing::TestParamInfo<FeedCase>& each) { return std::string(each.param.name); });

// An item whose date cannot be read is still taken, dated by its arrival, and
// said so.
TEST_F(Servicesctl, AnUndatedItemIsDatedByItsArrivalAndNamed) {
    // The printed date has whole seconds. A run begun at 12:00:00.7 may print 12:00:00, which is
    // earlier than its start, so the range is widened by a second at each end.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    // No date is passed, so the build date is the limit, and an item dated by its arrival is newer
    // than that.
    const ToolRun result = run({QStringLiteral("feed"),
                            write(QStringLiteral("feed.xml"), rss2(item("Sin fecha", "https://a.example/1", "pronto")))});
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
    // Trimming removes the line end. It would also remove a trailing tab, so the item needs a link
    // for three fields to remain.
    const QStringList fields = result.out.trimmed().split(u'\t');
    ASSERT_EQ(fields.size(), 3) << qPrintable(result.out);
    const QDateTime dated = QDateTime::fromString(fields[0], Qt::ISODate);
    EXPECT_TRUE(dated >= before && dated <= QDateTime::currentDateTimeUtc().addSecs(1)) << qPrintable(fields[0]);
    EXPECT_EQ(fields[1], QStringLiteral("Sin fecha"));
    // The unreadable text itself is quoted in the error output, although the run succeeds and the
    // item is printed.
    EXPECT_TRUE(result.err.contains(QStringLiteral("\"pronto\""))) << qPrintable(result.err);
}

// What the window leaves out is not printed but named, with the reason.
TEST_F(Servicesctl, ItemsTheWindowLeavesOutAreNamedWithTheReason) {
    // The four items are one dated exactly at the limit, one newer, and two that share a guid and
    // a link but differ in title and date.
    const QByteArray feed = rss2(
        item("A la hora", "https://a.example/1", "Fri, 13 Jun 2025 09:00:00 GMT") +
        item("Nueva", "https://a.example/2", "Fri, 13 Jun 2025 10:00:00 GMT") +
        item("Primera", "https://a.example/3", "Fri, 13 Jun 2025 11:00:00 GMT").replace("</item>", "<guid>g</guid></item>") +
        item("Corregida", "https://a.example/3", "Fri, 13 Jun 2025 12:00:00 GMT").replace("</item>", "<guid>g</guid></item>"));
    // The limit is written here in the form feeds use, where the other tests pass an ISO date. The
    // tool takes both.
    const ToolRun since = run({QStringLiteral("feed"), write(QStringLiteral("feed.xml"), feed),
                               QStringLiteral("Fri, 13 Jun 2025 09:00:00 GMT")});
    ASSERT_EQ(since.exitCode, 0) << qPrintable(since.err);
    // An item dated exactly at the limit is out, so 09:00 goes and 10:00 stays. Of the two items
    // with one guid only "Corregida" is printed; it is both the later in date and the later in the
    // feed, so this does not tell which of the two decides.
    EXPECT_EQ(since.out, QStringLiteral("2025-06-13T10:00:00Z\tNueva\thttps://a.example/2\n"
                                        "2025-06-13T12:00:00Z\tCorregida\thttps://a.example/3\n"));
    // The reason repeats the limit in UTC ISO form, though it was given in another.
    EXPECT_TRUE(since.err.contains(QStringLiteral("\"A la hora\" (2025-06-13T09:00:00Z): dated at or before "
                                                  "2025-06-13T09:00:00Z")))
        << qPrintable(since.err);
    // The same title and date that would have been printed are named here, so a reader can tell
    // which of the two items gave way.
    EXPECT_TRUE(since.err.contains(QStringLiteral("\"Primera\" (2025-06-13T11:00:00Z): already seen")))
        << qPrintable(since.err);

    // A window that never took a feed takes what is newer than its build.
    const ToolRun fresh = run({QStringLiteral("feed"),
                               write(QStringLiteral("old.xml"), rss2(item("Antigua", "https://a.example/1",
                                                                          "Mon, 01 Jan 2001 09:00:00 GMT") +
                                                                     item("Sin fecha", "https://a.example/2", "pronto")))});
    ASSERT_EQ(fresh.exitCode, 0) << qPrintable(fresh.err);
    // The undated item passes the build date limit because it carries the time of the run.
    EXPECT_TRUE(fresh.out.contains(QStringLiteral("\tSin fecha\t"))) << qPrintable(fresh.out);
    EXPECT_FALSE(fresh.out.contains(QStringLiteral("Antigua"))) << qPrintable(fresh.out);
    // The message must say that the limit was the build date, since the user gave none.
    EXPECT_TRUE(fresh.err.contains(QStringLiteral("\"Antigua\" (2001-01-01T09:00:00Z): dated at or before")) &&
                fresh.err.contains(QStringLiteral("build date")))
        << qPrintable(fresh.err);

    // A limit that is no date is a usage error with status 64, even though the feed file itself is
    // good. It is not ignored in favour of the build date.
    const ToolRun badDate = run({QStringLiteral("feed"), write(QStringLiteral("feed.xml"), feed), QStringLiteral("ayer")});
    EXPECT_EQ(badDate.exitCode, 64);
}

TEST_F(Servicesctl, AFeedThatDoesNotReadIsRefusedWithItsReason) {
    // Each input stops at a different stage: XML cut short, a document type that declares an
    // entity, a known format that is not read, markup that is no feed, and an RSS root without a
    // channel. A document type is not refused as such: the RSS 0.91 shape above carries a public
    // one and its item is printed.
    const struct {
        QByteArray feed;
        const char* reason;
    } cases[] = {
        {"<rss><channel><item>", "not an XML document"},
        {"<!DOCTYPE rss [<!ENTITY e \"x\">]><rss version=\"2.0\"><channel/></rss>", "document type"},
        {"<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry/></feed>", "an Atom feed, a format not read"},
        {"<html><body/></html>", "not a news feed, a format not read"},
        {"<rss version=\"2.0\"/>", "RSSCreateHeaderDictionaryFailed"},
    };
    for (const auto& c : cases) {
        // Every case writes the same file name, so each run reads the content just written.
        const ToolRun result = run({QStringLiteral("feed"), write(QStringLiteral("bad.xml"), c.feed)});
        // Status 1 is for input that was refused, as opposed to 64 for a wrong command line.
        EXPECT_EQ(result.exitCode, 1) << c.feed.constData();
        EXPECT_TRUE(result.err.contains(QLatin1String(c.reason))) << qPrintable(result.err);
        // Nothing may reach standard output, so a caller that reads only the items gets none from
        // a refused feed.
        EXPECT_TRUE(result.out.isEmpty());
    }
}

// Holds two states with one city each. The hotspots named Plaza, Centro and Museo make three, and
// the empty element is the one counted as left out. The country code is a parameter so that a test
// can choose its letter case.
QByteArray hotspotList(const QByteArray& country) {
    return "<hotspot-list date=\"2011-3-7\"><country code=\"" + country +
           "\"><state name=\"Jalisco\"><city name=\"Guadalajara\"><hotspot><name>Plaza</name></hotspot>"
           "<hotspot><name>Centro</name></hotspot><hotspot/></city></state>"
           "<state name=\"Sonora\"><city name=\"Hermosillo\"><hotspot><name>Museo</name></hotspot></city></state>"
           "</country></hotspot-list>";
}

TEST_F(Servicesctl, HotspotsPrintsTheVerdictAndTheCounts) {
    // The list says "mx" and the command is given "MX": country codes are compared without regard
    // to case.
    const QString list = write(QStringLiteral("list.xml"), hotspotList("mx"));
    const ToolRun read = run({QStringLiteral("hotspots"), list, QStringLiteral("MX")});
    ASSERT_EQ(read.exitCode, 0) << qPrintable(read.err);
    // The date is printed as it stands in the file, without added zeros. Only the beginning of the
    // output is fixed here, so further lines may follow these counts.
    EXPECT_TRUE(read.out.startsWith(QStringLiteral("read\ndate: 2011-3-7\nstates: 2\ncities: 2\nhotspots: 3\n"
                                                   "left out: 1\n")))
        << qPrintable(read.out);

    // The same readable file is refused for another country. This verdict is looked for on
    // standard output, unlike a feed's refusal, which goes to the error output.
    const ToolRun wrong = run({QStringLiteral("hotspots"), list, QStringLiteral("ar")});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.out.startsWith(QStringLiteral("wrong country: "))) << qPrintable(wrong.out);

    // The list itself is unchanged; the document type put in front of it is enough to make it
    // unreadable. The country matches, so the refusal cannot come from that.
    const ToolRun unreadable =
        run({QStringLiteral("hotspots"), write(QStringLiteral("bad.xml"), "<!DOCTYPE x>" + hotspotList("mx")),
             QStringLiteral("mx")});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_TRUE(unreadable.out.startsWith(QStringLiteral("unreadable: "))) << qPrintable(unreadable.out);
}

TEST_F(Servicesctl, FavouritePrintsTheImportsVerdict) {
    // A favourite of type 0 with an address and an empty file element, the form that is taken. The
    // refused launcher below is made from it.
    const QByteArray favourite =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kova country=\"mx\"><favorite userdata=\"1\"><name>Portal</name>"
        "<type>0</type><url>https://portal.example/</url><file></file><use-connection>0</use-connection>"
        "<connection-name>Internet</connection-name></favorite></kova>";
    const ToolRun taken = run({QStringLiteral("favourite"), write(QStringLiteral("ok.kova"), favourite)});
    ASSERT_EQ(taken.exitCode, 0) << qPrintable(taken.out + taken.err);
    // Three lines are required at the start, name, type and address, and more may follow.
    EXPECT_TRUE(taken.out.startsWith(QStringLiteral("taken: Portal\ntype: 0\nurl: https://portal.example/\n")))
        << qPrintable(taken.out);

    // Works on a copy, since replace changes the array in place and returns it, which is what
    // allows the chain. The copy has type 1 and names a desktop file but is otherwise the
    // favourite taken above, so the refusal comes from those two changes.
    QByteArray launcher = favourite;
    launcher.replace("<file></file>", "<file>/usr/share/applications/x.desktop</file>").replace("<type>0", "<type>1");
    // The three refusals are the launcher, a document without a favourite, and a path where no
    // file was written. A missing file thus gets the same verdict and status as bad content, not
    // the usage status.
    const QStringList refusedFiles = {write(QStringLiteral("launcher.kova"), launcher),
                                      write(QStringLiteral("none.kova"), "<kova/>"),
                                      dir_.filePath(QStringLiteral("missing.kova"))};
    for (const QString& path : refusedFiles) {
        const ToolRun refused = run({QStringLiteral("favourite"), path});
        EXPECT_EQ(refused.exitCode, 1) << qPrintable(path);
        EXPECT_TRUE(refused.out.startsWith(QStringLiteral("refused: "))) << qPrintable(refused.out);
    }
}

TEST_F(Servicesctl, WrongArgumentsShowTheUsage) {
    // The cases are no command at all, an unknown one, a feed without its file, and a hotspot list
    // without its country. The file a.xml is never created: the missing argument must be noticed
    // first, or the status would be 1.
    for (const QStringList& arguments :
         {QStringList{}, QStringList{QStringLiteral("nosuch")}, QStringList{QStringLiteral("feed")},
          QStringList{QStringLiteral("hotspots"), QStringLiteral("a.xml")}}) {
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 64) << qPrintable(arguments.join(u' '));
        // The usage goes to the error output, and the line for the feed command is expected
        // whichever command was wrong.
        EXPECT_TRUE(result.err.contains(QStringLiteral("servicesctl feed FILE"))) << qPrintable(result.err);
    }
}

}  // namespace
