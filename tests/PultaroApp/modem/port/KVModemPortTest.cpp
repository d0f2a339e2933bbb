// The serial AT port against the modem simulator, and against a bare
// pseudo-terminal where exact bytes matter.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "tests/PultaroApp/modem/port/ModemPortTestSupport.h"
#include "PultaroApp/modem/port/ATLogString.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/port/SerialIO.h"
#include "logcore/LCLog.h"
#include "logcore/LogTestSupport.h"

namespace {

using namespace modemtest;

// What a process without privileges gets when it opens the path: 0 or errno.
int openErrorAsNobody(const std::string& path) {
    // Giving up root cannot be undone and would hold for the whole test process, so a child does
    // it and hands the result back as its exit status.
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(200);
        // The errno travels in the exit status, cut to seven bits: EBUSY, 16 on Linux, arrives as
        // 16. The highest value is then 127, which cannot be mistaken for the 200 that reports a
        // failed change of user. The group has to change first, as the right to do so goes with
        // the user id.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ::_exit(fd >= 0 ? 0 : (errno & 0x7F));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status; -1 keeps that apart from 0 and from any errno.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// While alive, the calling thread lacks the capability that lets root open a
// terminal someone holds exclusively: it meets exclusivity as any user does.
class WithoutAdminCapability {
  public:
    // Only the effective set is reduced. The capability stays in the permitted set, and that is
    // what allows the destructor to raise it again. If either system call fails, dropped() stays
    // false and nothing is restored.
    WithoutAdminCapability() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Version 3 spreads the capabilities over two 32-bit words. CAP_SYS_ADMIN is number 21, so
        // the index is 0 and the mask 1 << 21.
        reduced[CAP_TO_INDEX(CAP_SYS_ADMIN)].effective &= ~CAP_TO_MASK(CAP_SYS_ADMIN);
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    // Capabilities belong to a thread, so the object has to be destroyed on the thread that made
    // it.
    ~WithoutAdminCapability() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the saved set a second time, possibly while the original is still meant
    // to be in force.
    WithoutAdminCapability(const WithoutAdminCapability&) = delete;
    WithoutAdminCapability& operator=(const WithoutAdminCapability&) = delete;
    bool dropped() const { return dropped_; }

  private:
    // Process id 0 stands for the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

TEST(KVModemPort, OpensAndClosesAndTellsItsName) {
    SimulatedModem modem;
    KVModemPort& port = modem.port();
    // The name is made of the port's role and the path it was opened by, here the simulator's link
    // and not the terminal behind it.
    EXPECT_EQ(port.name(),
              QStringLiteral("control (%1)").arg(QString::fromStdString(modem.sim().linkPath())));
    EXPECT_TRUE(port.close()) << "closing a closed port does nothing";
    EXPECT_FALSE(port.isOpen());
    ASSERT_TRUE(port.open());
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(port.executeATCommand(KVATCommand::create(QStringLiteral("AT"))));
    EXPECT_TRUE(port.close());
    EXPECT_FALSE(port.isOpen());
    ASSERT_TRUE(port.open()) << "a closed port opens again";
    EXPECT_TRUE(port.executeATCommand(KVATCommand::create(QStringLiteral("AT"))));
}

TEST(KVModemPort, MissingDeviceFileLeavesThePortClosed) {
    PauseRecordingScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    KVModemPort port(QStringLiteral("/dev/no-such-modem"), {}, QStringLiteral("control"), {}, scheduler,
                     defaults);
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(port.isOpen());
    // A waited command on a port that never opened returns false instead of blocking its caller.
    EXPECT_FALSE(port.executeATCommand(KVATCommand::create(QStringLiteral("AT"))));
}

// Opens the same path in the same way while the port is open and after it closed, so the
// difference can only come from the port's hold on the terminal.
TEST(KVModemPort, HoldsTheTerminalExclusivelyWhileOpen) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
    SimulatedModem modem;
    const std::string slave = modem.sim().slavePath();
    ASSERT_EQ(::chmod(slave.c_str(), 0666), 0) << "so that only exclusivity can refuse the other user";
    ASSERT_TRUE(modem.port().open());
    EXPECT_EQ(openErrorAsNobody(slave), EBUSY);
    modem.port().close();
    EXPECT_EQ(openErrorAsNobody(slave), 0) << "released at close";
}

TEST(KVModemPort, TerminalHeldExclusivelyByAnotherPortDoesNotOpen) {
    // Loggers are shared by the whole process, so the test starts from a clean set and resets
    // again at its end to keep its recorder out of later tests.
    logtest::resetLogging();
    auto recorder = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(recorder);
    {
        SimulatedModem modem;
        ASSERT_TRUE(modem.port().open());
        PauseRecordingScheduler scheduler;
        platform::Defaults defaults = platform::Defaults::inMemory();
        KVModemPort second(QString::fromStdString(modem.sim().linkPath()), {}, QStringLiteral("data"), {},
                           scheduler, defaults);
        {
            // Held only around the open. Tests may run as root, whose capability would get past
            // the exclusive hold and make the second port open.
            WithoutAdminCapability asAnyUser;
            ASSERT_TRUE(asAnyUser.dropped());
            EXPECT_FALSE(second.open());
        }
        EXPECT_FALSE(second.isOpen());
        EXPECT_FALSE(second.executeATCommand(KVATCommand::create(QStringLiteral("AT"))));
        modem.port().close();
        {
            WithoutAdminCapability asAnyUser;
            EXPECT_TRUE(second.open()) << "free again once the holder closed";
        }
        EXPECT_TRUE(second.executeATCommand(KVATCommand::create(QStringLiteral("AT"))));
    }
    LCLog::flushLog();
    // Exactly one: the refused open logs the message, the later successful one does not. The text
    // is compared letter by letter and has to match the log's own spelling.
    EXPECT_EQ(recorder->countContaining("Error opening port in exclisive mode"), 1u);
    logtest::resetLogging();
}

struct FramingCase {
    const char* written;
    const char* sent;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// FramingCase. It shows control characters escaped where they would otherwise break up the test
// output.
void PrintTo(const FramingCase& c, std::ostream* os) { *os << ATLogString(QByteArray(c.written)); }

class KVModemPortFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(KVModemPortFraming, WritesTheTrimmedLineWithOneCarriageReturn) {
    PortOnRawTerminal raw;
    ASSERT_TRUE(raw.port().open());
    ASSERT_TRUE(raw.port().writeString(QString::fromLatin1(GetParam().written)));
    const std::string expected = GetParam().sent;
    // Asks for one byte more than expected, so a stray line feed after the carriage return would
    // be caught. For "AT+CSQ\r" that is 8 bytes instead of 7, and a correct port lets the read run
    // out its 300 ms.
    EXPECT_EQ(raw.terminal().read(expected.size() + 1, 300ms), expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, KVModemPortFraming,
                         ::testing::Values(FramingCase{"AT+CSQ", "AT+CSQ\r"},
                                           FramingCase{" AT+CSQ\r\n", "AT+CSQ\r"},
                                           FramingCase{"\tAT+CPIN?  ", "AT+CPIN?\r"}));

TEST(KVModemPort, WriteLargerThanTheTerminalTakesAtOnceArrivesWhole) {
    PortOnRawTerminal raw;
    ASSERT_TRUE(raw.port().open());
    std::string bytes;
    // Counting numbers make the stream differ from place to place, so a piece that is lost,
    // repeated or moved shows up, which a run of one letter would hide.
    for (int i = 0; bytes.size() < 256 * 1024; ++i) bytes += std::to_string(i) + ",";
    std::string received;
    // The terminal holds far less than 256 KiB, so somebody has to read while the port writes.
    std::thread modem([&] { received = raw.terminal().read(bytes.size(), 5000ms); });
    EXPECT_TRUE(raw.port().writeCString(QByteArray::fromStdString(bytes)));
    modem.join();
    // Compared inside EXPECT_TRUE so that a failure does not print both texts in full.
    EXPECT_TRUE(received == bytes) << "each partial write goes on where the last one stopped";
}

TEST(KVModemPort, LongWriteToASlowReaderArrivesOnceAndWhole) {
    PortOnRawTerminal raw;
    ASSERT_TRUE(raw.port().open());
    std::string bytes;
    for (int i = 0; bytes.size() < 256 * 1024; ++i) bytes += std::to_string(i) + ",";
    // A device that takes at most 4 KiB per 40 ms of the port's clock: the
    // write lasts over 2.5 s on it, more than all tries together are given for
    // a terminal that takes nothing, yet it never stalls. The device moves the
    // clock itself, so the machine's speed does not change the pace.
    std::string received;
    std::thread device([&] {
        const int master = raw.terminal().master();
        while (received.size() < bytes.size()) {
            pollfd p{master, POLLIN, 0};
            // Bounded only so that a writer that gave up ends the test.
            if (::poll(&p, 1, 10000) != 1) break;
            // The chunk size sets the pace: 262144 / 4096 = 64 reads at least, and 64 * 40 ms =
            // 2560 ms on the port's clock.
            char chunk[4096];
            const ssize_t n = ::read(master, chunk, sizeof chunk);
            if (n <= 0) break;
            received.append(chunk, static_cast<std::size_t>(n));
            // The clock moves only after bytes were taken, so each step of time the port sees
            // comes with progress. A limit on the whole write would end it here; a limit on
            // standing still does not.
            raw.scheduler().fakeClock().advance(40ms);
        }
    });
    EXPECT_TRUE(raw.port().writeCString(QByteArray::fromStdString(bytes)));
    device.join();
    // The size is checked on its own because it tells which way a failure went: too few bytes are
    // lost ones, too many were sent twice.
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes) << "nothing sent twice, nothing lost";
}

TEST(KVModemPort, TimeOutZeroStillReadsWhatIsThere) {
    // Without the echo the answer is the only thing to arrive, so the watcher cannot wake up for
    // the echo alone.
    SimulatedModem modem("echo off");
    KVModemPort& port = modem.port();
    // A second descriptor on the terminal tells when the answer is in without
    // reading it. Opened before the port takes the terminal for itself, it is
    // open to any user.
    const int watcher = ::open(modem.sim().slavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(watcher, 0);
    ASSERT_TRUE(port.open());
    ASSERT_TRUE(port.writeString(QStringLiteral("AT")));
    pollfd p{watcher, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    ::close(watcher);
    // A timeout of zero means no waiting, not no reading: what has already arrived is still
    // returned.
    EXPECT_EQ(port.readStringWithTimeout(0ms, {}), QStringLiteral("\r\nOK\r\n"));
    const Stopwatch clock;
    EXPECT_EQ(port.readStringWithTimeout(0ms, {}), QString()) << "nothing more";
    EXPECT_LT(clock.elapsed(), 500ms);
}

TEST(KVModemPort, KeepsBytesThatAreNotAscii) {
    SimulatedModem modem(R"(echo off
on AT+CGMI reply "\r\nK\xe4se \xff\x80\r\n\r\nOK\r\n")");
    ASSERT_TRUE(modem.port().open());
    auto command = KVATCommandBasicCommands::sendGetDeviceVendorCommand();
    EXPECT_TRUE(modem.port().executeATCommand(command));
    // Each byte becomes the character of the same number, 0xE4 giving U+00E4 and 0x80 giving
    // U+0080. Decoding as UTF-8 would replace these bytes, as they form no valid sequence.
    EXPECT_TRUE(command->response()->contains(QStringLiteral("K\u00e4se \u00ff\u0080")));
}

TEST(KVModemPort, AnswerWithoutTerminatorIsReturnedAfterTheTimeOut) {
    SimulatedModem modem(R"(on AT+CSQ reply "\r\n+CSQ: 12,99\r\n#$%garbage")");
    ASSERT_TRUE(modem.port().open());
    auto command = KVATCommand::create(QStringLiteral("AT+CSQ"));
    // Counted in seconds, hence the 2000 ms below.
    command->setTimeout(2);
    const Stopwatch clock;
    EXPECT_FALSE(modem.port().executeATCommand(command));
    EXPECT_GE(clock.elapsed(), 2000ms);
    EXPECT_LT(clock.elapsed(), 3500ms) << "no wait past the deadline";
    // The text is kept although the command failed. The echo "AT+CSQ\r" runs straight into the
    // answer's leading "\r\n", which explains the two carriage returns in a row.
    EXPECT_EQ(*command->response(), QStringLiteral("AT+CSQ\r\r\n+CSQ: 12,99\r\n#$%garbage"));
}

TEST(KVModemPort, HangUpMidCommandEndsTheReadAtOnce) {
    SimulatedModem modem("on AT+CSQ hangup");
    ASSERT_TRUE(modem.port().open());
    auto command = KVATCommand::create(QStringLiteral("AT+CSQ"));
    // Far above the 3000 ms allowed below, so only the hang-up itself can have ended the read in
    // time.
    command->setTimeout(10);
    const Stopwatch clock;
    EXPECT_FALSE(modem.port().executeATCommand(command));
    EXPECT_LT(clock.elapsed(), 3000ms);
    EXPECT_TRUE(command->response()->isEmpty() || *command->response() == QStringLiteral("AT+CSQ\r"))
        << "what was read, at most the echo";
    auto next = KVATCommand::create(QStringLiteral("AT"));
    next->setTimeout(10);
    EXPECT_FALSE(modem.port().executeATCommand(next)) << "later commands on the dead line fail as fast";
    // The same stopwatch runs on, so both commands together have to stay within the 3000 ms.
    EXPECT_LT(clock.elapsed(), 3000ms);
}

TEST(KVModemPort, BoundsTheAnswerAndStopsWhenTheBufferIsFull) {
    PortOnRawTerminal raw;
    ASSERT_TRUE(raw.port().open());
    // Written from a thread because the terminal cannot hold 200 KiB, and the write goes on only
    // as the port reads.
    std::thread modem([&] { raw.terminal().write(std::string(200 * 1024, 'x')); });
    const Stopwatch clock;
    const QString answer = raw.port().readStringWithTimeout(5000ms, QStringLiteral("OK"));
    // Characters can be compared with a limit in bytes because the port turns each byte into one
    // character.
    EXPECT_EQ(answer.size(), pn::kMaxAnswerBytes);
    EXPECT_LT(clock.elapsed(), 4000ms) << "a full buffer ends the read";
    // Take the rest so that the writer finishes.
    qsizetype rest = 0;
    // The writer is blocked until its last bytes are taken, so joining it without this loop could
    // wait forever. An empty read ends the loop if nothing more comes.
    while (rest < 200 * 1024 - pn::kMaxAnswerBytes) {
        const qsizetype got = raw.port().readStringWithTimeout(500ms, {}).size();
        if (got == 0) break;
        rest += got;
    }
    modem.join();
}

TEST(KVModemPort, ReadsALargeAnswerToItsEnd) {
    PortOnRawTerminal raw;
    ASSERT_TRUE(raw.port().open());
    std::string answer = "\r\n";
    while (answer.size() < 100 * 1024) answer += "+CPBR: 1,\"5551234\",129,\"Someone\"\r\n";
    answer += "\r\nOK\r\n";
    std::thread modem([&] { raw.terminal().write(answer); });
    // The pattern has to pass over some 100 KiB of answer lines and match only the closing OK. It
    // may do so before the very last line feed is in, so the comparison leaves that byte out.
    const QString read = raw.port().readStringWithTimeout(5000ms, KVATCommand::kBasicATTerminatorRegex);
    modem.join();
    EXPECT_TRUE(read.toLatin1().toStdString().starts_with(answer.substr(0, answer.size() - 1)))
        << "all of it, up to the final line end that may still be on its way";
}

TEST(KVModemPort, HibernatingPortRefusesWaitedCommandsWithoutSendingThem) {
    SimulatedModem modem;
    KVModemPort& port = modem.port();
    ASSERT_TRUE(port.open());
    // As the checks show, false makes the port refuse waited commands and true makes it take them
    // again.
    port.setHibernation(false);
    auto refused = KVATCommand::create(QStringLiteral("AT+CGMI"));
    EXPECT_FALSE(port.executeATCommand(refused));
    // No response at all, not an empty one: the command never reached the line, as the list of
    // received lines confirms.
    EXPECT_FALSE(refused->response());
    port.setHibernation(true);
    EXPECT_TRUE(port.executeATCommand(KVATCommand::create(QStringLiteral("AT"))));
    EXPECT_EQ(modem.sim().receivedLines(), std::vector<std::string>{"AT"});
}

TEST(KVModemPort, CommandsQueuedWhileClosedAreCancelledByTheNextOpen) {
    SimulatedModem modem;
    KVModemPort& port = modem.port();
    int completions = 0;
    auto queued = KVATCommand::create(QStringLiteral("AT+CGMI"));
    queued->setFinalization([&](KVATCommand&, const QVariantMap&) { ++completions; });
    // Without waiting, true means only that the command was put in the queue; it has not run and
    // may still be cancelled.
    EXPECT_TRUE(port.executeATCommand(queued, false));
    auto waiting = KVATCommand::create(QStringLiteral("AT+CGMM"));
    waiting->setTimeout(10);
    const Stopwatch clock;
    EXPECT_FALSE(port.executeATCommand(waiting)) << "a waiting caller is not left blocked on a closed port";
    EXPECT_LT(clock.elapsed(), 3000ms);
    EXPECT_FALSE(queued->isFinished());

    ASSERT_TRUE(port.open());
    // Cancelling counts as finishing, so this returns although the command was never sent.
    queued->waitUntilFinished();
    EXPECT_TRUE(queued->isCancelled());
    EXPECT_FALSE(queued->isSuccessful());
    EXPECT_TRUE(port.executeATCommand(KVATCommand::create(QStringLiteral("AT"))));
    // Finalizations that were posted would run here; without this call a count of zero would prove
    // nothing.
    modem.scheduler().runPending();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(modem.sim().receivedLines(), std::vector<std::string>{"AT"});
}

TEST(KVModemPort, CloseWaitsForTheRunningCommandAndStopsItsRetries) {
    // With a manual clock the answer to AT+CPIN? stays back for 200 ms of simulated time, until
    // the test moves it. That makes the order of close, cancel and answer certain.
    SimulatedModem modem(ManualClock{}, "cmee 2\non AT+CPIN? busy 1000\non AT+CPIN? delay 200");
    KVModemPort& port = modem.port();
    ASSERT_TRUE(port.open());
    auto busy = KVATCommandBasicCommands::updatePinStatusCommand();
    busy->setTimeout(10);  // its answer comes when the test moves the modem's clock
    auto queued = KVATCommand::create(QStringLiteral("AT"));
    port.executeATCommand(busy, false);
    port.executeATCommand(queued, false);
    // Makes sure the first command is on the line before close is called; otherwise close could
    // cancel it unsent and there would be no retry to stop.
    ASSERT_TRUE(modem.sim().waitForReceivedLines(1, 10s));
    ASSERT_TRUE(busy->isExecuting()) << "its line is out and its answer held back";

    bool finishedWhenClosed = false;
    // Close blocks until the running command ends, and that command ends only after the test moves
    // the clock, so close needs a thread of its own. The flag is read after the join.
    std::thread closer([&] {
        port.close();
        finishedWhenClosed = busy->isFinished();
    });
    // Close cancels the running command before it drops the queued one.
    queued->waitUntilFinished();
    // Moved only now that the queued command has ended, as by then the running one is cancelled
    // too. An earlier answer could let a second AT+CPIN? go out.
    modem.sim().advance(200ms);  // "SIM busy" arrives: reason enough to try again
    closer.join();

    EXPECT_TRUE(finishedWhenClosed) << "close returns after the running command";
    EXPECT_FALSE(busy->isSuccessful());
    EXPECT_TRUE(queued->isCancelled());
    EXPECT_EQ(modem.scheduler().pauses().size(), 1u) << "the pause after the busy answer, no more";
    EXPECT_EQ(modem.sim().receivedLines(), std::vector<std::string>{"AT+CPIN?"})
        << "cancelled before its next try; the queued command never sent";
}

TEST(KVModemPort, LogsTrafficEscapedWithSecretsMasked) {
    logtest::resetLogging();
    auto recorder = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(recorder);
    {
        // The closing brace of this block ends the modem and its port before the log is flushed
        // and counted.
        SimulatedModem modem("pin 2468\npin-lock on", /*logATCommands=*/true);
        ASSERT_TRUE(modem.port().open());
        auto unlock = KVATCommandBasicCommands::sendPinCommandWithCode(QStringLiteral("2468"));
        EXPECT_TRUE(modem.port().executeATCommand(unlock));
        // Shows that the code really passed in both directions, so its absence from the log is due
        // to masking and not to a modem that kept quiet.
        EXPECT_TRUE(unlock->response()->contains(QStringLiteral("AT+CPIN=2468"))) << "the modem echoes it";
    }
    LCLog::flushLog();
    EXPECT_EQ(recorder->countContaining("2468"), 0u);
    // The log holds a backslash and an r as two characters, not a real carriage return, so each
    // message stays on one line.
    EXPECT_EQ(recorder->countContaining("LOG: Writing at command (scapped) AT+CPIN=****\\r"), 1u);
    EXPECT_EQ(recorder->countContaining("LOG:Response (scapped) AT+CPIN=****\\r\\r\\nOK\\r\\n"), 1u);
    logtest::resetLogging();
}

}  // namespace
