/*
 * Checks the usage report from the text form of one entry up to its upload. The fixture runs a
 * real controller on a test model and on traffic sources whose values a test can change. Closing a
 * record writes the report and stats files and moves the SMS history into the report. Opening a
 * later record schedules a send, which a loopback HTTP server answers with a chosen status. The
 * clock is simulated but the network is real, so a test first advances the scheduler and then runs
 * the Qt event loop until the send ends.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include "ExpensesTestSupport.h"
#include "PultaroApp/expenses/PNStatisticsController.h"
#include "PultaroApp/expenses/UsageReport.h"
#include "PultaroApp/foundation/codecs/Scrambler.h"

using namespace expensestest;
using namespace std::chrono_literals;

namespace {

TEST(UsageEntry, TextFormHasFourteenLinesAndWholeBytes) {
    PNUsageEntry entry;
    entry.userID = "U";
    entry.inTraffic = 1500000.6;
    entry.outTraffic = 6e9;  // beyond 32 bits
    entry.initialTimestamp = 1300000000000;
    entry.finalTimestamp = 1300000060000;
    const QString text = entry.stringValue();
    const QStringList lines = text.split('\n');
    // Fourteen newlines split the text into fifteen pieces.
    ASSERT_EQ(lines.size(), 15);
    // Byte counts are held as doubles and written rounded to whole numbers: 1500000.6 gives
    // 1500001.
    EXPECT_EQ(lines[6], "1500001");
    EXPECT_EQ(lines[7], "6000000000");
    const auto back = PNUsageEntry::fromString(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->outTraffic, 6e9);
    EXPECT_EQ(back->finalTimestamp, 1300000060000);
    // A text cut to thirteen lines is refused as a whole rather than read as a partly filled
    // entry.
    QStringList thirteen = lines.mid(0, 13);
    EXPECT_FALSE(PNUsageEntry::fromString(thirteen.join('\n')));
}

TEST(UsageEntry, ServiceCodes) {
    // With false as the first argument the code is 60 even without a service id; with true a
    // missing id gives -1.
    EXPECT_EQ(zorvIDOfServiceID(false, std::nullopt), 60);
    EXPECT_EQ(zorvIDOfServiceID(true, std::nullopt), -1);
    const std::pair<const char*, int> ids[] = {{"internet", 10},  {"pnintranet", 20}, {"intranet", 20},
                                               {"pnmail", 30},    {"pnfavorite", 40}, {"favorites", 40},
                                               {"pnsms", 50},     {"pnmms", 50},      {"pndirect", 60}};
    for (const auto& [id, code] : ids) EXPECT_EQ(zorvIDOfServiceID(true, QString(id)), code) << id;
}

// The pending report is a file anyone with the user's rights can change: read
// back through the bounded reader, a hostile one is taken as no report, and
// the rewrite starts afresh from the context and the new records.
TEST(UsageReport, AHostilePendingReportIsTakenAsNone) {
    const QByteArray record = "<record type=\"connection\"><apn>a</apn></record>";
    // The prologue goes before the root element and the inside part after the one valid record.
    const auto report = [&](const QByteArray& prologue, const QByteArray& inside) {
        return QString::fromUtf8(prologue + "<zorv-stats version=\"1.0\">" + record + inside + "</zorv-stats>");
    };
    // Below the root, as deep as the bounds allow.
    const QByteArray deep = QByteArray("<d>").repeated(kUsageReportLimits.depth - 1) +
                            QByteArray("</d>").repeated(kUsageReportLimits.depth - 1);
    // The control case: root plus depth - 1 nested elements just reaches the depth limit. The "too
    // deep" case below wraps the same elements in one more.
    ASSERT_EQ(usageReportRecords(report({}, deep)).size(), 1) << "a report within its bounds is read";
    // Each case still holds the valid record, so an empty result means that the whole report was
    // refused. The oversized one has as many spaces as the byte limit allows, and the markup
    // around them takes it past.
    const struct {
        const char* name;
        QString report;
    } cases[] = {
        {"external entity", report("<!DOCTYPE zorv-stats [<!ENTITY f SYSTEM \"file:///etc/passwd\">]>", "<x>&f;</x>")},
        {"expanding entities",
         report("<!DOCTYPE zorv-stats [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>", "<x>&b;</x>")},
        {"oversized", report({}, QByteArray(kUsageReportLimits.bytes, ' '))},
        {"too deep", report({}, "<d>" + deep + "</d>")},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(usageReportRecords(c.report).isEmpty()) << c.name;
        EXPECT_TRUE(usageReportWithout(c.report, {}).isEmpty()) << c.name;
        // The SMS pair is the one new record given. Had the record of the refused report been
        // carried over, there would be two.
        const QString rewritten = buildUsageReport({}, c.report, std::nullopt, {}, {{"90", "1"}});
        EXPECT_EQ(usageReportRecords(rewritten).size(), 1) << c.name << ": only the new SMS record";
    }
}

// The controller asks this object anew for each record, so a test can change the public fields
// between two connections and see the difference in the report.
class TestSources final : public PNStatisticsSources {
  public:
    Service statisticsService() const override { return {true, QStringLiteral("pndirect")}; }
    std::optional<QString> currentServiceId() const override { return serviceId; }
    std::optional<QString> wwanApn() const override { return QStringLiteral("internet.apn"); }
    QString currentSSIDAlias() const override { return QStringLiteral("Home"); }
    bool hasWwanDevice() const override { return true; }
    bool wwanIsPrepaid() const override { return false; }
    // The same totals are returned whatever the flag says.
    std::pair<std::int64_t, std::int64_t> sessionTraffic(bool) const override { return {received, sent}; }
    int osVersionId() const override { return 7; }
    QString deviceName() const override { return QStringLiteral("Modem"); }

    std::optional<QString> serviceId;
    std::int64_t received = 1500;
    std::int64_t sent = 700;
};

// A one-shot HTTP server on the loopback that answers every request with one status.
class LocalServer {
  public:
    explicit LocalServer(int status) : status_(status) {
        // Port 0 lets the system pick a free port, which url() reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in several pieces, so they are gathered until the
                    // header and the whole body are there. The buffer belongs to the server and
                    // not to the socket, so requests have to come one at a time.
                    request_ += socket->readAll();
                    const qsizetype headerEnd = request_.indexOf("\r\n\r\n");
                    if (headerEnd < 0) return;
                    // Header names are case-insensitive, so the search runs on a lower-case copy.
                    const QByteArray header = request_.left(headerEnd).toLower();
                    const qsizetype at = header.indexOf("content-length:");
                    // 15 is the length of "content-length:". For "content-length: 12" followed by
                    // a line end, the three characters " 12" are cut out and trimmed to 12. On the
                    // last header there is no '\r' left to find, and the negative length makes
                    // mid() take the rest.
                    const int length = at < 0 ? 0 : header.mid(at + 15, header.indexOf('\r', at) - at - 15).trimmed().toInt();
                    // The 4 counts the blank line's "\r\n\r\n". With less than the announced body,
                    // the next readyRead tries again.
                    if (request_.size() < headerEnd + 4 + length) return;
                    body = request_.mid(headerEnd + 4, length);
                    const qsizetype type = header.indexOf("content-type:");
                    contentType = type < 0 ? QByteArray() : header.mid(type + 13, header.indexOf('\r', type) - type - 13).trimmed();
                    ++requests;
                    socket->write("HTTP/1.1 " + QByteArray::number(status_) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    // Bytes still waiting to be written go out before the socket closes.
                    socket->disconnectFromHost();
                    // A second send to the same server must start with an empty buffer.
                    request_.clear();
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/stats").arg(server_.serverPort()); }
    QByteArray body;
    QByteArray contentType;  // lower case
    int requests = 0;

  private:
    int status_;
    QTcpServer server_;
    QByteArray request_;
};

// A form's field as a server reads it: "+" is a space, "%XX" the byte.
QByteArray formField(const QByteArray& body, const QByteArray& name) {
    for (QByteArray pair : body.split('&')) {
        if (!pair.startsWith(name + '=')) continue;
        // The plus signs are replaced before the percent decoding: "a%2Bb+c" becomes "a+b c". The
        // other way round, the decoded "+" would turn into a space too.
        return QByteArray::fromPercentEncoding(pair.mid(name.size() + 1).replace('+', ' '));
    }
    return {};
}

class StatisticsTest : public testing::Test {
  protected:
    StatisticsTest() {
        // Qt keeps using argc and argv for as long as the application object lives, so they are
        // static.
        static int argc = 1;
        static char name[] = "expenses";
        static char* argv[] = {name, nullptr};
        // Sockets and the event loop need an application object, and a process may have only one,
        // so an existing one is used.
        if (QCoreApplication::instance() == nullptr) application_ = std::make_unique<QCoreApplication>(argc, argv);
        model.setNow(2011, 5, 20, 9);
        // The local server is plain http on the loopback address.
        pn::net::setLoopbackHttpAllowed(true);
        controller = std::make_unique<PNStatisticsController>(PNStatisticsController::Services{
            model.notifications, model.defaults, model.scheduler, model.regional, sources, model.folder.path(), 42});
    }
    QString read(const QString& path) {
        QFile file(path);
        // The marker lets a test tell a file that is gone from one that is empty.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<missing>");
    }
    void addSms(const char* number, const char* service) {
        // Adds to what is stored; an unset history starts empty.
        plist::Dictionary history = model.defaults.dictionary("KVPNSMSHistory").value_or(plist::Dictionary{});
        history[number] = plist::Dictionary{{"KVPNID", number}, {"serviceID", service}, {"KVPNTimeStamp", "1300000000000"}};
        model.defaults.set("KVPNSMSHistory", history);
    }
    // A finished WWAN connection.
    void connection(int registration = 1) {
        controller->openRecord(true, registration);
        // Long enough for a scheduled send to fall due, but a first connection has no report to
        // send yet: the failed-send test counts one request in total.
        model.scheduler.advance(1min);
        controller->closeRecord();
    }
    // Waits (in real time, bounded) for the send to end.
    bool awaitSend() {
        bool done = false;
        bool removed = false;
        // Connected before the clock moves, because a send that is refused at once could end
        // inside advance() and its signal would be missed.
        auto c = QObject::connect(controller.get(), &PNStatisticsController::sendFinished, [&](bool r) {
            done = true;
            removed = r;
        });
        // Starts the send in simulated time; its network traffic then needs the real event loop
        // below, in slices of at most 50 ms.
        model.scheduler.advance(PNStatisticsController::kSendDelay);
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // The lambda refers to local variables, so it must not outlive this call.
        QObject::disconnect(c);
        EXPECT_TRUE(done) << "the send ended";
        return removed;
    }

    // The setting is global and would otherwise carry over into later tests.
    ~StatisticsTest() override { pn::net::setLoopbackHttpAllowed(false); }

    // Declared first and so destroyed last, after the controller and the model.
    std::unique_ptr<QCoreApplication> application_;
    Model model;
    TestSources sources;
    std::unique_ptr<PNStatisticsController> controller;
};

TEST_F(StatisticsTest, ARoamingWWANRecordHasConnectionType6) {
    connection(5);
    const QString report = read(controller->reportFilename());
    EXPECT_TRUE(report.contains("<conn-type>6</conn-type>")) << report.toStdString();
    EXPECT_TRUE(report.contains("<recv-bytes>1500</recv-bytes>"));
    EXPECT_TRUE(report.contains("<apn>internet.apn</apn>"));
    // The stats file holds one entry of fourteen lines.
    EXPECT_EQ(read(controller->statsFilename()).count('\n'), 14);
}

TEST_F(StatisticsTest, ARewriteCarriesEarlierRecordsFirstThenTheNewThenTheSms) {
    connection();
    sources.received = 9999;
    addSms("1", "100");
    addSms("2", "90");
    connection();
    const QStringList records = usageReportRecords(read(controller->reportFilename()));
    ASSERT_EQ(records.size(), 4);
    EXPECT_TRUE(records[0].contains("<recv-bytes>1500</recv-bytes>"));
    EXPECT_TRUE(records[1].contains("<recv-bytes>9999</recv-bytes>"));
    EXPECT_TRUE(records[2].contains("type=\"sms\""));
    EXPECT_TRUE(records[3].contains("<service-id>90</service-id>"));
    // The history is left as an empty dictionary, not removed.
    EXPECT_EQ(model.defaults.dictionary("KVPNSMSHistory"), plist::Dictionary{}) << "the report carries them now";
    // Four records plus one make five: the SMS records now come from the earlier report, since the
    // history is empty.
    connection();
    EXPECT_EQ(usageReportRecords(read(controller->reportFilename())).size(), 5) << "the SMS records stay too";
}

TEST_F(StatisticsTest, TheSmsHistoryStaysWhenTheReportCannotBeWritten) {
    QTemporaryDir other;
    const QString blocked = QDir(other.path()).filePath("file");
    // Creates an ordinary file where the report folder would need a parent directory, so that
    // folder cannot be made.
    QFile(blocked).open(QIODevice::WriteOnly);
    controller = std::make_unique<PNStatisticsController>(PNStatisticsController::Services{
        model.notifications, model.defaults, model.scheduler, model.regional, sources, blocked + "/folder", 42});
    addSms("1", "100");
    EXPECT_FALSE(controller->saveXMLStatistics(std::nullopt, true));
    // Emptying the history before the report is on disk would lose the SMS record for good.
    EXPECT_EQ(model.defaults.dictionary("KVPNSMSHistory")->size(), 1u);
}

TEST_F(StatisticsTest, AFailedSendKeepsTheFiles) {
    LocalServer server(500);
    model.defaults.set("urlstats", server.url().toStdString());
    connection();
    const QString report = read(controller->reportFilename());
    controller->openRecord(true, 1);  // sends 10 s later
    EXPECT_FALSE(awaitSend());
    EXPECT_EQ(server.requests, 1);
    EXPECT_TRUE(server.body.startsWith("data="));
    // Read back as the server reads the form: Base64's "+" must arrive as "+".
    EXPECT_EQ(server.contentType, "application/x-www-form-urlencoded");
    // The field must descramble to exactly the report that was on disk before the send.
    EXPECT_EQ(QString::fromStdString(pn::descramble(formField(server.body, "data").toStdString())), report);
    EXPECT_EQ(read(controller->reportFilename()), report);
    EXPECT_NE(read(controller->statsFilename()), "<missing>");
}

TEST_F(StatisticsTest, ASuccessfulSendDeletesOnlyWhatWasSent) {
    LocalServer server(200);
    model.defaults.set("urlstats", server.url().toStdString());
    connection();
    controller->openRecord(true, 1);
    // The reply is handled only once events are processed, which awaitSend() does further down, so
    // closeRecord() runs while the send is still open.
    model.scheduler.advance(PNStatisticsController::kSendDelay);  // the send starts...
    controller->closeRecord();                                    // ...and a record is written meanwhile
    sources.received = 1;
    EXPECT_TRUE(awaitSend());
    const QStringList left = usageReportRecords(read(controller->reportFilename()));
    // Two records were written and one was sent. Deleting the whole file after the reply would
    // lose the second.
    ASSERT_EQ(left.size(), 1) << "the record written during the send stays";
    EXPECT_EQ(read(controller->statsFilename()).count('\n'), 14);

    // With nothing written during this send, no record is left over and both files go.
    controller->openRecord(true, 1);
    EXPECT_TRUE(awaitSend());
    EXPECT_EQ(read(controller->reportFilename()), "<missing>");
    EXPECT_EQ(read(controller->statsFilename()), "<missing>");
}

// What leaves the machine goes over https: plain http is not sent to and
// the report stays for a later attempt.
TEST_F(StatisticsTest, APlainHttpAddressIsNeverSentTo) {
    // Takes back what the fixture allowed. The send still ends with its signal, but no request
    // reaches the server.
    pn::net::setLoopbackHttpAllowed(false);
    LocalServer server(200);
    model.defaults.set("urlstats", server.url().toStdString());
    connection();
    const QString report = read(controller->reportFilename());
    controller->openRecord(true, 1);
    EXPECT_FALSE(awaitSend());
    EXPECT_EQ(server.requests, 0);
    EXPECT_EQ(read(controller->reportFilename()), report);
}

TEST_F(StatisticsTest, NothingIsSentFromTheIntranet) {
    LocalServer server(200);
    model.defaults.set("urlstats", server.url().toStdString());
    connection();
    // Set after the first connection, so a report is waiting and it is the service that holds the
    // send back.
    sources.serviceId = QStringLiteral("intranet");
    controller->openRecord(true, 1);
    EXPECT_FALSE(controller->isSending());
}

}  // namespace
