// The user details' file and upload: the document, the form body decoded back
// as a server decodes it, and the details form's sending through the loopback
// server, with the file gone after the attempt; the cases that send nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>

#include "PultaroApp/foundation/codecs/Scrambler.h"
#include "PultaroApp/services/news/KVPNUserDetailsController.h"
#include "PultaroApp/services/news/UserDetailsUpload.h"
#include "logcore/LCLog.h"
#include "platform/defaults/Defaults.h"
#include "platform/scheduler/FakeScheduler.h"
#include "fakes/AllowLoopbackHttp.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"
#include "support/ThrowAwayCertificates.h"
#include "tests/logcore/LogTestSupport.h"

namespace {

using pn::testing::LoopbackHttpServer;
using pn::testing::pumpEventsUntil;
using pn::testing::Route;

// What a server's form decoding gives for the field "data": "+" is a blank,
// then the percent escapes.
std::optional<QByteArray> formField(const QByteArray& body, const QByteArray& name) {
    // The body is split before anything is unescaped, so a "%26" inside a value stays part of that
    // value instead of starting a new pair.
    for (const QByteArray& pair : body.split('&')) {
        // Only the first "=" ends the name: "data=ab=" gives the value "ab=". A pair with no "="
        // gives -1 and is skipped.
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0 || pair.left(equals) != name) continue;
        QByteArray value = pair.mid(equals + 1);
        // This has to come before the percent decoding: "a+b%2Bc" becomes "a b+c", whereas the
        // other order would turn the escaped plus into a blank too.
        value.replace('+', ' ');
        return QByteArray::fromPercentEncoding(value);
    }
    // A missing field is kept apart from an empty one: "data=" returns an empty value, not
    // nullopt.
    return std::nullopt;
}

TEST(UserDetailsDocument, ThreeElementsInOrderEscaped) {
    const QString text = QString::fromUtf8(pn::news::userDetailsDocument("07123456789", "07<&>"));
    EXPECT_TRUE(text.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)")) << qPrintable(text);
    // The match includes the line breaks and the four-blank indents, so a change of layout fails
    // here. Each character is escaped once: escaping "&" after "<" would give "&amp;lt;" instead
    // of "&lt;".
    EXPECT_TRUE(text.contains("<user-details>\n"
                              "    <mobile-broadband-number>07123456789</mobile-broadband-number>\n"
                              "    <email></email>\n"
                              "    <mobile-phone-number>07&lt;&amp;&gt;</mobile-phone-number>\n"
                              "</user-details>"))
        << qPrintable(text);
}

// Scrambling is random: over many bodies, Base64's "+", "/" and "=" all come
// up, and each body decodes back to its text.
TEST(UserDetailsFormBody, DecodesBackToTheScrambledText) {
    const QByteArray document = pn::news::userDetailsDocument("07123456789", "07999999999");
    bool plusSeen = false;
    for (int i = 0; i < 50; ++i) {
        const QByteArray body = pn::news::userDetailsFormBody(document);
        ASSERT_TRUE(body.startsWith("data="));
        // "%2B" is an escaped plus, so finding it shows that this body's Base64 really held one.
        plusSeen = plusSeen || body.contains("%2B");
        // A bare plus would reach the server as a blank and spoil the Base64.
        EXPECT_FALSE(body.contains('+')) << body.constData();
        const std::optional<QByteArray> field = formField(body, "data");
        ASSERT_TRUE(field);
        EXPECT_EQ(QByteArray::fromStdString(pn::zorvDecode(field->toStdString())), document);
    }
    // Without this check the loop could pass although no plus had ever needed escaping.
    EXPECT_TRUE(plusSeen);
}

struct WithApplication {
    WithApplication() {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // are static rather than locals of the constructor.
        static int argc = 1;
        static char name[] = "news";
        static char* argv[] = {name, nullptr};
        // A process may have only one application object. It is made by the first test that needs
        // it and is not deleted, so later tests find it through qApp.
        if (!qApp) new QApplication(argc, argv);
    }
};

// Base classes are constructed before members, so the application exists before the server and the
// network manager are made.
class UserDetailsFormTest : public testing::Test, private WithApplication, private pn::testing::AllowLoopbackHttp {
  protected:
    UserDetailsFormTest() { server_.route("POST", "/userdetails", Route::text(200, "OK")); }

    KVPNUserDetailsController form(const QString& folder, const QString& address) {
        // The lambda holds its own copy of the address, because the controller outlives this call.
        // Any other key comes back as its own text.
        return KVPNUserDetailsController({defaults_, sender_,
                                          [address](const QString& key) {
                                              return key == QLatin1String("kyrauk.user.details.url") ? address : key;
                                          },
                                          folder});
    }
    QString address() const { return server_.url(QStringLiteral("/userdetails")).toString(); }
    // The fixture does not create this folder. Tests that write the file themselves call mkpath
    // first, while those going through the form start without it and still expect the send to
    // succeed.
    QString folder() const { return QString::fromStdString(temp_.path()) + QStringLiteral("/support"); }

    // The document the server got, unscrambled.
    QByteArray receivedDocument() {
        // The post arrives only while events are pumped. ASSERT macros cannot be used in a
        // function that returns a value, so a failure is recorded here and an empty document
        // returned, which the caller's comparison then rejects.
        EXPECT_TRUE(pumpEventsUntil([&] { return server_.requestCount("/userdetails") > 0; }));
        if (server_.requests().empty()) return {};
        const pn::testing::RecordedRequest& request = server_.requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
        const std::optional<QByteArray> field = formField(request.body, "data");
        EXPECT_TRUE(field);
        return field ? QByteArray::fromStdString(pn::zorvDecode(field->toStdString())) : QByteArray();
    }

    TempFolder temp_;
    LoopbackHttpServer server_;
    QNetworkAccessManager network_;
    platform::FakeScheduler scheduler_;
    platform::Defaults defaults_ = platform::Defaults::inMemory();
    // Declared after the network manager and the scheduler because it is built from them; it is
    // also destroyed before them.
    pn::news::UserDetailsSender sender_{network_, scheduler_};
};

TEST_F(UserDetailsFormTest, SendsTheNumbersAndRemovesTheFile) {
    defaults_.set("billing_mobile_broadband_number", std::string("07123456789"));
    defaults_.set("billing_mobile_number", std::string("07999999999"));
    // The stored email must not reach the server: the document expected below is built from the
    // two numbers alone and has an empty email element.
    defaults_.set("email", std::string("someone@example.com"));
    KVPNUserDetailsController details = form(folder(), address());
    EXPECT_TRUE(details.sendUserDetails());
    // No events have been pumped yet, so the file must be gone by the time sendUserDetails
    // returns, not once the server has answered.
    EXPECT_FALSE(QFile::exists(details.detailsFilePath()));
    EXPECT_EQ(receivedDocument(), pn::news::userDetailsDocument("07123456789", "07999999999"));
}

TEST_F(UserDetailsFormTest, UnsetNumbersStillPostThreeEmptyElements) {
    KVPNUserDetailsController details = form(folder(), address());
    EXPECT_TRUE(details.sendUserDetails());
    const QByteArray document = receivedDocument();
    EXPECT_TRUE(document.contains("<mobile-broadband-number></mobile-broadband-number>")) << document.constData();
    EXPECT_TRUE(document.contains("<email></email>"));
    EXPECT_TRUE(document.contains("<mobile-phone-number></mobile-phone-number>"));
    EXPECT_FALSE(QFile::exists(details.detailsFilePath()));
}

TEST_F(UserDetailsFormTest, UnwritableFolderSendsNothing) {
    // A plain file stands where the form needs a directory, so "plain-file/support" cannot be
    // created, whatever the user's permissions are.
    const QString file = QString::fromStdString(temp_.path()) + QStringLiteral("/plain-file");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    KVPNUserDetailsController details = form(file + QStringLiteral("/support"), address());
    EXPECT_FALSE(details.sendUserDetails());
    // The pending count shows at once that no post was begun; a request would reach the server
    // only after events were pumped.
    EXPECT_EQ(sender_.pendingUploads(), 0);
    EXPECT_TRUE(server_.requests().empty());
}

// Without an address (the General pane's regional one may be empty) or with
// a file that is not ASCII, nothing is sent and the file stays.
TEST_F(UserDetailsFormTest, FileStaysWhenNothingCanBeSent) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString path = folder() + QStringLiteral("/myuserdetails.xml");
    ASSERT_TRUE(pn::news::writeUserDetailsFile(path, "07123456789", ""));
    sender_.sendDataToServerIfPossible(path, QUrl());
    EXPECT_TRUE(QFile::exists(path));

    // Writing the accented character succeeds, and the address is valid this time, so the file's
    // content is the only reason left for the sender to refuse.
    ASSERT_TRUE(pn::news::writeUserDetailsFile(path, QString::fromUtf8("07123\u00e9"), ""));
    sender_.sendDataToServerIfPossible(path, server_.url(QStringLiteral("/userdetails")));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(sender_.pendingUploads(), 0);

    sender_.sendDataToServerIfPossible(folder() + QStringLiteral("/missing.xml"), server_.url(QStringLiteral("/userdetails")));
    EXPECT_EQ(sender_.pendingUploads(), 0);
}

// An https address is posted to with the certificates the sender was given.
TEST_F(UserDetailsFormTest, PostsOverHttpsTrustingTheGivenAuthority) {
    // The fixture's own sender is built without this TLS configuration, so the test makes a second
    // one on the same network manager and scheduler.
    pn::news::UserDetailsSender trusting{network_, scheduler_, pn::testing::sslConfigurationTrustingLoopback()};
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString path = folder() + QStringLiteral("/myuserdetails.xml");
    ASSERT_TRUE(pn::news::writeUserDetailsFile(path, "07123456789", "07999999999"));
    trusting.sendDataToServerIfPossible(path, server_.httpsUrl(QStringLiteral("/userdetails")));
    EXPECT_EQ(receivedDocument(), pn::news::userDetailsDocument("07123456789", "07999999999"));
    EXPECT_TRUE(server_.requests().back().secure);
    EXPECT_FALSE(QFile::exists(path));
}

// The details leave the machine over https only: a plain http address is
// not sent to (the file still goes).
TEST_F(UserDetailsFormTest, APlainHttpAddressIsNeverSentTo) {
    // The other tests' posts to the plain loopback address rely on this allowance, so it is
    // withdrawn before the send.
    pn::net::setLoopbackHttpAllowed(false);
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString path = folder() + QStringLiteral("/myuserdetails.xml");
    ASSERT_TRUE(pn::news::writeUserDetailsFile(path, "07123456789", "07999999999"));
    sender_.sendDataToServerIfPossible(path, server_.url(QStringLiteral("/userdetails")));
    EXPECT_EQ(sender_.pendingUploads(), 0);
    // This differs from an empty address, where the file is kept: a refused http address still
    // uses the file up.
    EXPECT_FALSE(QFile::exists(path));
    // The condition is never true, so events run for the full 100 ms and a stray request would
    // have time to arrive. The false result is expected and ignored.
    pumpEventsUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(server_.requests().empty());
}

// A refused post is logged with its address, never with the address's query.
TEST_F(UserDetailsFormTest, AFailedPostIsLoggedWithoutTheQuery) {
    // Loggers are shared by the whole process, so logging is reset before the recorder is added
    // and again at the end, to keep it out of other tests.
    logtest::resetLogging();
    const auto log = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(log);
    server_.route("POST", "/userdetails", Route::text(404, "Not here"));
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString path = folder() + QStringLiteral("/myuserdetails.xml");
    ASSERT_TRUE(pn::news::writeUserDetailsFile(path, "07123456789", ""));
    sender_.sendDataToServerIfPossible(path, server_.url(QStringLiteral("/userdetails?imsi=214071234567890")));
    ASSERT_TRUE(pumpEventsUntil([&] { return sender_.pendingUploads() == 0; }));
    LCLog::flushLog();
    // Finding the failure line first gives the next check its meaning, since an empty log would
    // not contain the query either.
    EXPECT_EQ(log->countContaining("were not sent"), 1u);
    EXPECT_EQ(log->countContaining("214071234567890"), 0u);
    logtest::resetLogging();
}

// The answer is never read, but an upload that never ends is given up.
TEST_F(UserDetailsFormTest, SilentServerIsGivenUp) {
    server_.route("POST", "/userdetails", Route::held(pn::testing::HttpReply::text(200, "OK")));
    KVPNUserDetailsController details = form(folder(), address());
    EXPECT_TRUE(details.sendUserDetails());
    // Waiting until the server holds the request makes sure the upload is under way before the
    // clock moves.
    ASSERT_TRUE(pumpEventsUntil([&] { return server_.heldCount() > 0; }));
    EXPECT_EQ(sender_.pendingUploads(), 1);
    // The fake scheduler jumps the whole timeout at once, so the test does not wait in real time.
    scheduler_.advance(pn::news::UserDetailsSender::kTimeout);
    ASSERT_TRUE(pumpEventsUntil([&] { return sender_.pendingUploads() == 0; }));
    EXPECT_FALSE(QFile::exists(details.detailsFilePath()));
}

}  // namespace
