// The application's smaller parts: the single instance's hand-over, the
// value transformers and the logind backend.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <cstring>

#include "PultaroApp/shell/ApplicationTile.h"
#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "PultaroApp/shell/RuntimeFolder.h"
#include "PultaroApp/shell/SingleInstance.h"
#include "PultaroApp/shell/ValueTransformers.h"
#include "platform/apptile/RecordingAppTile.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using std::chrono::milliseconds;

// The registered transformers are looked up by name, and a name that was not registered would give
// something false, so the ASSERT guards every call below it.
TEST(ValueTransformers, SizeTextsAndTheSimFaultFlag) {
    // This localizer returns the key itself with a placeholder behind it. The expected texts
    // therefore show which key was chosen and that the number replaced the "%@".
    const auto key = [](const QString& k) { return k + QStringLiteral(" %@"); };
    pn::registerApplicationValueTransformers(key);
    const auto kb = pn::valueTransformerForName(QStringLiteral("prettyKBytes"));
    const auto mb = pn::valueTransformerForName(QStringLiteral("prettyMBytes"));
    const auto sim = pn::valueTransformerForName(QStringLiteral("isSimFault"));
    ASSERT_TRUE(kb && mb && sim);
    // The expected numbers are formatted with the default locale, so decimal and group separators
    // follow the machine the test runs on instead of being fixed here.
    const QLocale locale;
    // The input counts kilobytes and the text climbs one unit per factor of 1024: 512 stays at
    // 512.00 under the kb key, 2048 / 1024 gives 2.00 under mb, and 3145728 / 1024 / 1024 gives
    // 3.00 under gb.
    EXPECT_EQ(kb(512).toString(), "formatter.prettysize.kb " + locale.toString(512.0, 'f', 2));
    EXPECT_EQ(kb(2048).toString(), "formatter.prettysize.mb " + locale.toString(2.0, 'f', 2));
    EXPECT_EQ(kb(3145728).toString(), "formatter.prettysize.gb " + locale.toString(3.0, 'f', 2));
    // Here the input already counts megabytes, so the same 2048 stays 2048.00 under the mb key. It
    // does not climb to gb although it is above 1024.
    EXPECT_EQ(mb(2048).toString(), "formatter.prettysize.mb " + locale.toString(2048.0, 'f', 2));
    EXPECT_EQ(sim(-1), QVariant(true));
    EXPECT_EQ(sim(0), QVariant(false));
    // An invalid value stays invalid instead of turning into false, so a missing fault can be told
    // from a fault code of 0.
    EXPECT_FALSE(sim(QVariant()).isValid());
    // The roaming name must give the same text as prettyMBytes for the same input.
    EXPECT_EQ(pn::valueTransformerForName(QStringLiteral("prettyMBytesRoaming"))(2048), mb(2048));
}

// The local sockets need an event loop, so each test that uses them calls this first. The
// application object is made once per process and stays until the process ends.
void ensureApplication() {
    // QCoreApplication keeps references to argc and argv for its whole life, so they are static
    // and outlast this call.
    static int argc = 1;
    static char name[] = "single_instance_test";
    static char* argv[] = {name, nullptr};
    // Only one QCoreApplication may exist at a time. The check lets every test call this function,
    // in whatever order they run.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Runs the event loop until `done` or the time has passed.
template <typename Done>
bool waitFor(Done done, qint64 milliseconds = 5000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is evaluated again after the loop, so `done` must be repeatable and free of
    // side effects. When it is expected to stay false, the call takes the full time.
    return done();
}

// A socket file that nobody listens on any more, as a crashed instance leaves it.
void leaveStaleSocket(const QString& path) {
    // The zeroed structure supplies the terminator that the memcpy below does not copy.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The encoded path must be shorter than sun_path, which holds about a hundred bytes. Short
    // names directly inside a temporary folder keep to that.
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // bind() creates the socket file, and without a listen() a connection to it is refused.
    // Closing the descriptor does not remove the file, and that leftover is what the test needs. A
    // failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// What lies at the socket's path when a new instance starts. A running copy
// is this process's; a stranger's is simulated by starting the new instance
// for another user.
enum class AtPath { Nothing, StaleSocket, OwnCopy, StrangersCopy, Folder, LinkToOwnCopy, File };

// One row of the table: what the new instance finds at its path and what must come of it.
struct SocketPathCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    AtPath atPath;
    // The answer expected from the new instance, not from the copy that may already be running.
    SingleInstance::Start start;
    bool delivered;       // the documents reach the running copy
    const char* problem;  // part of the report; nullptr: none
};

// The fixture holds no state. Each row makes its own temporary folder in the test body, so nothing
// one row leaves at the path is seen by another.
class SingleInstanceSocketPath : public ::testing::TestWithParam<SocketPathCase> {};

// Up to three instances take part. `running` is the copy already there, `started` is the one under
// test, and `next` checks that a `started` which listens can really be found. All of them live in
// this process, so messages arrive only while waitFor() runs the event loop.
TEST_P(SingleInstanceSocketPath, OnlyTheUsersOwnLiveCopyGetsDocuments) {
    const SocketPathCase& c = GetParam();
    ensureApplication();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pultaro-instance"));
    const bool copyRuns = c.atPath == AtPath::OwnCopy || c.atPath == AtPath::StrangersCopy ||
                          c.atPath == AtPath::LinkToOwnCopy;
    // In the link case the copy listens at another name and `path` is only a link to it. In the
    // other cases the copy, if there is one, listens at `path` itself.
    const QString copyPath = c.atPath == AtPath::LinkToOwnCopy ? folder.filePath(QStringLiteral("elsewhere")) : path;
    // Constructed in every row but started only where a copy is to run. In the other rows it holds
    // a path without listening, so `received` stays empty.
    SingleInstance running(copyPath);
    // Every message's paths; a probe's empty one only asks to show the application.
    QStringList received;
    QObject::connect(&running, &SingleInstance::documentsReceived,
                     [&](const QStringList& paths) { received += paths; });
    // The copy must listen before the new instance starts, or the new one would find the path free
    // and listen there itself.
    if (copyRuns) ASSERT_EQ(running.start(), SingleInstance::Start::Listening);
    switch (c.atPath) {
        case AtPath::StaleSocket:
            leaveStaleSocket(path);
            break;
        case AtPath::Folder:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
        case AtPath::LinkToOwnCopy:
            // QFile::link(target, name) makes `path` the link. It leads to a live socket of the
            // same user, yet the row expects Alone, so the entry itself is judged and not what it
            // points to.
            ASSERT_TRUE(QFile::link(copyPath, path));
            break;
        case AtPath::File: {
            QFile file(path);
            // Opening for writing creates an empty regular file. The handle closes at the end of
            // the block, and the file stays at the path.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            break;
        }
        // Nothing, OwnCopy and StrangersCopy need no preparation: the path is either free or
        // already holds the running copy's socket.
        default:
            break;
    }

    // The copy always belongs to this process's user. Telling the new instance that its user is
    // the next id up makes that copy a stranger's, without a second account or root. With user
    // 1000, for example, the new instance runs as 1001 and meets a socket held by 1000.
    const uid_t user = c.atPath == AtPath::StrangersCopy ? ::geteuid() + 1 : ::geteuid();
    SingleInstance started(path, user);
    EXPECT_EQ(started.start(), c.start);
    // A part of the text is enough, so the path and user id in a report can vary. The rows that
    // end in Alone expect a report; Listening and AnotherRuns must leave it empty.
    if (c.problem)
        EXPECT_NE(started.problem().indexOf(QLatin1String(c.problem)), -1) << started.problem().toStdString();
    else
        EXPECT_TRUE(started.problem().isEmpty()) << started.problem().toStdString();
    if (copyRuns) {
        // Asked to hand over whatever the start said, only the owner's copy takes it.
        EXPECT_EQ(started.forwardToRunning({QStringLiteral("/tmp/a.xml")}), c.delivered);
        // The wait must end as the row says. A delivery gets up to five seconds and usually ends
        // sooner, while a refusal uses its whole 300 ms to show that nothing arrives.
        EXPECT_EQ(waitFor([&] { return !received.isEmpty(); }, c.delivered ? 5000 : 300), c.delivered);
        // Exactly one path may have come in. Anything the start itself sent has to carry none, or
        // the list would be longer.
        EXPECT_EQ(received, c.delivered ? QStringList{QStringLiteral("/tmp/a.xml")} : QStringList{});
    }

    // True for a free path and for a stale socket. It shows that the answer Listening stands for a
    // socket that others can reach, also where a dead one lay before.
    if (c.start == SingleInstance::Start::Listening) {
        // Now the one instance: the next start finds it and hands over.
        SingleInstance next(path);
        EXPECT_EQ(next.start(), SingleInstance::Start::AnotherRuns);
        bool reached = false;
        QObject::connect(&started, &SingleInstance::documentsReceived, [&] { reached = true; });
        EXPECT_TRUE(next.forwardToRunning({QStringLiteral("b.xml")}));
        EXPECT_TRUE(waitFor([&] { return reached; }));
    }
    // Taking over from a stale socket must not extend to other things at the path. The folder and
    // the link have to survive the start that refused them.
    if (c.atPath == AtPath::Folder) EXPECT_TRUE(QFileInfo(path).isDir()) << "what is not a socket stays";
    if (c.atPath == AtPath::LinkToOwnCopy) EXPECT_TRUE(QFileInfo(path).isSymLink());
}

using Start = SingleInstance::Start;
// Two rows listen, one hands over and four run alone. OwnCopy is the only one whose document is
// delivered. The last argument names each test after its row, so a failure reads as StaleSocket or
// Folder instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Table, SingleInstanceSocketPath,
    ::testing::Values(SocketPathCase{"Nothing", AtPath::Nothing, Start::Listening, false, nullptr},
                      SocketPathCase{"StaleSocket", AtPath::StaleSocket, Start::Listening, false, nullptr},
                      SocketPathCase{"OwnCopy", AtPath::OwnCopy, Start::AnotherRuns, true, nullptr},
                      SocketPathCase{"StrangersCopy", AtPath::StrangersCopy, Start::Alone, false, "held by a program of user"},
                      SocketPathCase{"Folder", AtPath::Folder, Start::Alone, false, "is not a socket"},
                      SocketPathCase{"LinkToOwnCopy", AtPath::LinkToOwnCopy, Start::Alone, false, "is not a socket"},
                      SocketPathCase{"File", AtPath::File, Start::Alone, false, "is not a socket"}),
    [](const auto& test) { return std::string(test.param.name); });

// The second instance's paths arrive absolute.
TEST(SingleInstanceHandOver, ASecondInstanceForwardsItsDocumentsAbsolute) {
    ensureApplication();
    QTemporaryDir folder;
    const QString socketPath = folder.filePath(QStringLiteral("pultaro-test"));
    SingleInstance first(socketPath);
    ASSERT_EQ(first.start(), SingleInstance::Start::Listening);
    QStringList received;
    // The list is assigned, not appended, so it holds only the latest message. Both paths must
    // therefore arrive together in one message.
    QObject::connect(&first, &SingleInstance::documentsReceived, [&](const QStringList& paths) { received = paths; });
    SingleInstance second(socketPath);
    ASSERT_EQ(second.start(), SingleInstance::Start::AnotherRuns);
    ASSERT_TRUE(second.forwardToRunning({QStringLiteral("a.xml"), QStringLiteral("/tmp/b.xml")}));
    ASSERT_TRUE(waitFor([&] { return !received.isEmpty(); }));
    // A relative path means something only in the sender's working folder, so "a.xml" must arrive
    // joined to it, while "/tmp/b.xml" passes unchanged. Neither file has to exist, because
    // absoluteFilePath() works on the name alone.
    EXPECT_EQ(received, (QStringList{QDir::current().absoluteFilePath("a.xml"), QStringLiteral("/tmp/b.xml")}));
}

// A message over the cap is dropped whole: no prefix of it is opened.
TEST(SingleInstanceHandOver, AMessageOverTheCapOpensNothing) {
    ensureApplication();
    QTemporaryDir folder;
    const QString socketPath = folder.filePath(QStringLiteral("pultaro-test"));
    SingleInstance running(socketPath);
    ASSERT_EQ(running.start(), SingleInstance::Start::Listening);
    bool received = false;
    QObject::connect(&running, &SingleInstance::documentsReceived, [&] { received = true; });
    // A plain socket writes the raw bytes, which lets the test send a message of a size and shape
    // of its own choosing.
    QLocalSocket client;
    client.connectToServer(socketPath);
    ASSERT_TRUE(client.waitForConnected(5000));
    // The first line is a complete path of 10 characters and its newline. With kMaxMessageBytes
    // more behind it the message is 11 bytes over the cap, so a receiver that handled lines as
    // they came would already have opened /tmp/a.xml.
    QByteArray message("/tmp/a.xml\n");
    message.append(QByteArray(SingleInstance::kMaxMessageBytes, 'x'));
    client.write(message);
    client.flush();
    // The client never disconnects by itself, so reaching this state means the running instance
    // ended the connection.
    ASSERT_TRUE(waitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }));
    QElapsedTimer settle;
    // The events run for another 200 ms after the disconnect, so a signal that comes late would
    // still be caught by the check below.
    settle.start();
    while (settle.elapsed() < 200) QCoreApplication::processEvents();
    EXPECT_FALSE(received);
}

// A failed listen is reported, and the instance runs on its own.
TEST(SingleInstanceHandOver, AFolderThatCannotHoldTheSocketIsReported) {
    ensureApplication();
    // The parent folder does not exist, so no socket can be created there. The start has to answer
    // Alone and keep the reason in problem().
    SingleInstance instance(QStringLiteral("/nonexistent-folder/pultaro-instance"));
    EXPECT_EQ(instance.start(), SingleInstance::Start::Alone);
    EXPECT_NE(instance.problem().indexOf(QLatin1String("cannot listen on")), -1) << instance.problem().toStdString();
}

// The socket's folder: the runtime folder when it is the user's and closed,
// else a folder of the user's own in the temporary folder.
TEST(SingleInstanceFolder, TheRuntimeFolderOrAClosedFolderOfOnesOwn) {
    // The temporary folder plays the system's one, and its path is handed in as an argument. The
    // environment of the test run therefore has no influence on the result.
    QTemporaryDir temporary;
    const QByteArray base = QFile::encodeName(temporary.path());
    // The user's id is part of the name, so users sharing one temporary folder get separate
    // folders. Id 1000 gives pultaro-instance-1000.
    const QString fallback = temporary.filePath(QStringLiteral("pultaro-instance-%1").arg(::geteuid()));
    const QByteArray runtime = base + "/runtime";
    ASSERT_EQ(::mkdir(runtime.constData(), 0700), 0);
    const QByteArray open = base + "/open";
    ASSERT_EQ(::mkdir(open.constData(), 0700), 0);
    // The mode given to mkdir() is narrowed by the umask, which could leave the folder closed.
    // chmod() is not, so the folder is open to others for certain.
    ASSERT_EQ(::chmod(open.constData(), 0755), 0);

    struct Case {
        const char* what;
        const char* runtimeDir;
        QString expected;
    };
    // The rows share one temporary folder, so the fallback made for the second row is already
    // there for the last two. The raw pointers in the rows stay valid because `runtime` and `open`
    // live to the end of the test.
    for (const Case& c : {Case{"closed runtime folder", runtime.constData(), QFile::decodeName(runtime)},
                          Case{"runtime folder open to others", open.constData(), fallback},
                          Case{"relative runtime folder", "runtime", fallback},
                          Case{"no runtime folder", nullptr, fallback}}) {
        QString problem;
        EXPECT_EQ(pn::privateRuntimeFolder(c.runtimeDir, base.constData(), &problem), c.expected) << c.what;
        // Turning to the fallback is a normal outcome and leaves no report. Only having no usable
        // folder at all is one.
        EXPECT_TRUE(problem.isEmpty()) << c.what;
    }
    // Distinct from the simulated modem's folder, which takes the same fallback.
    EXPECT_NE(fallback, temporary.filePath(QStringLiteral("pultaro-%1").arg(::geteuid())));

    // A fallback left open is closed; one that is a link is not used.
    ASSERT_EQ(::chmod(QFile::encodeName(fallback).constData(), 0755), 0);
    // The folder belongs to the user, so its mode is corrected and the folder is used.
    EXPECT_EQ(pn::privateRuntimeFolder(nullptr, base.constData()), fallback);
    struct stat facts {};
    ASSERT_EQ(::stat(QFile::encodeName(fallback).constData(), &facts), 0);
    // The mask keeps the permission bits together with setuid, setgid and sticky, and drops the
    // file type that st_mode also holds.
    EXPECT_EQ(facts.st_mode & 07777, 0700u);
    // The real folder has to go first, because a link cannot be created under a name that is
    // taken.
    ASSERT_TRUE(QDir(fallback).removeRecursively());
    // The link leads to a folder that is the user's own and closed to others, one the first row
    // accepted. Being a link is thus the only ground for refusing it.
    ASSERT_TRUE(QFile::link(QFile::decodeName(runtime), fallback));
    QString problem;
    EXPECT_EQ(pn::privateRuntimeFolder(nullptr, base.constData(), &problem), QString());
    EXPECT_NE(problem.indexOf(QLatin1String("is not a folder")), -1) << problem.toStdString();
}

// Another user's folder in the fallback's place is not used.
TEST(SingleInstanceFolder, AFolderOfAnotherUserIsNotUsed) {
    // Only root may give a folder away, so other users skip the test. Running as id 0 is also why
    // the fallback's name can end in a literal 0.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    QTemporaryDir temporary;
    const QString fallback = temporary.filePath(QStringLiteral("pultaro-instance-0"));
    ASSERT_EQ(::mkdir(QFile::encodeName(fallback).constData(), 0700), 0);
    // The mode stays 0700, so the owner is the only thing wrong with the folder. Unlike an open
    // mode this is not repaired: the result is an empty path and a report.
    ASSERT_EQ(::chown(QFile::encodeName(fallback).constData(), 65534, 65534), 0);
    QString problem;
    EXPECT_EQ(pn::privateRuntimeFolder(nullptr, QFile::encodeName(temporary.path()).constData(), &problem), QString());
    EXPECT_NE(problem.indexOf(QLatin1String("belongs to another user")), -1) << problem.toStdString();
}

// The tray shows the dock's tile picture where the images folder has it,
// else the plain picture of the same state.
TEST(ApplicationTile, TrayPictureOfEachTilePicture) {
    const QStringList shipped{"icon_conect.svg", "icon_noconect.svg", "conect_sms.svg", "icon_noconect_sms.svg"};
    const auto exists = [&shipped](const QString& file) { return shipped.contains(file); };
    // The first four pictures have an .svg of the same name in `shipped` and change only their
    // ending. The others have none and must land on one of those four. The last three, the empty
    // name included, all end at icon_noconect.svg.
    const std::pair<const char*, const char*> cases[] = {
        {"icon_conect.icns", "icon_conect.svg"},
        {"icon_noconect.icns", "icon_noconect.svg"},
        {"conect_sms.icns", "conect_sms.svg"},
        {"icon_noconect_sms.icns", "icon_noconect_sms.svg"},
        {"kyrauk_icon_con_sisms.icns", "conect_sms.svg"},
        {"kyrauk_icon_dis_sisms.icns", "icon_noconect_sms.svg"},
        {"kyrauk_icon_con_nosms.icns", "icon_conect.svg"},
        {"kyrauk_icon_dis_nosms.icns", "icon_noconect.svg"},
        {"kyra_icon.icns", "icon_noconect.svg"},
        {"pndisabled.icns", "icon_noconect.svg"},
        {"", "icon_noconect.svg"},
    };
    for (const auto& [tile, tray] : cases) EXPECT_EQ(trayIconForTileImage(tile, exists), tray) << tile;
}

TEST(ApplicationTile, ShowsTheDockTileOnTheWindowAndInTheTrayWithItsBadge) {
    // Records image and badge as one text per call, which shows that the window gets the tile's
    // own name and not the tray's.
    struct WindowIcon final : pn::dock::DockTile {
        void showTile(const QString& image, const QString& badge) override { shown << image + " " + badge; }
        QStringList shown;
    } window;
    platform::RecordingAppTile tray;
    // The lookup returns a full path for the two pictures this folder has and an empty string for
    // the rest.
    ApplicationTile tile(window, tray, [](const QString& file) {
        return file == QLatin1String("conect_sms.svg") || file == QLatin1String("icon_noconect.svg")
                   ? QStringLiteral("/images/") + file
                   : QString();
    });
    tile.showTile(QStringLiteral("conect_sms.icns"), QStringLiteral("3"));
    EXPECT_EQ(window.shown, QStringList{"conect_sms.icns 3"});
    EXPECT_EQ(tray.iconFile, QStringLiteral("/images/conect_sms.svg"));
    EXPECT_EQ(tray.badge, QStringLiteral("3"));
    // The last message read: no badge.
    tile.showTile(QStringLiteral("icon_noconect.icns"), QString());
    EXPECT_EQ(tray.iconFile, QStringLiteral("/images/icon_noconect.svg"));
    // An empty badge has to clear the "3" set before, not leave it standing.
    EXPECT_EQ(tray.badge, QString());
    // A picture the images folder lacks leaves the tray's picture as it was.
    tile.showTile(QStringLiteral("icon_conect.icns"), QString());
    // The lookup has no icon_conect.svg and returns an empty string, which must not be passed on
    // as an icon file.
    EXPECT_EQ(tray.iconFile, QStringLiteral("/images/icon_noconect.svg"));
}

TEST(ApplicationTile, TheTrayToolTipCountsTheUnreadMessages) {
    // An unknown key comes back as itself, so a wrong key would show up in the tooltip. The text
    // for one message has no placeholder, which is why it needs a key of its own.
    const auto localize = [](const QString& key) {
        if (key == QLatin1String("sms.unread.tooltip")) return QStringLiteral("%@ unread messages");
        if (key == QLatin1String("sms.unread.tooltip.one")) return QStringLiteral("1 unread message");
        return key;
    };
    // Zero and negative counts leave the bare name. One takes the singular text, and from two on
    // the number replaces "%@" on a second line. 1234 is written without a group separator.
    const std::pair<int, const char*> cases[] = {
        {0, "Pultaro"},
        {-1, "Pultaro"},
        {1, "Pultaro\n1 unread message"},
        {2, "Pultaro\n2 unread messages"},
        {1234, "Pultaro\n1234 unread messages"},
    };
    for (const auto& [unread, text] : cases)
        EXPECT_EQ(trayToolTip(QStringLiteral("Pultaro"), unread, localize), QString::fromUtf8(text)) << unread;
}

}  // namespace
