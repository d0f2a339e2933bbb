// smspdu run as a program: its output, its exit status and its reasons.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

namespace {

// Starts the smspdu binary as a child process for each check and compares what it prints and how
// it exits. runSmspdu() gathers the exit code and both output streams into one SmspduRun, and the
// tests look only at that, so they share no state and can run in any order. Decoding is checked
// against printed lines, encoding against hex PDUs, and refusals against the split between exit
// status 1 and 2.
struct SmspduRun {
    // Stays -1 when the program did not start, ran over the time limit or crashed, so a check for
    // 0, 1 or 2 fails then.
    int exitCode = -1;
    QString out;
    QString err;
};

SmspduRun runSmspdu(const QStringList& arguments) {
    QProcess smspdu;
    smspdu.start(QStringLiteral(SMSPDU_PATH), arguments);
    SmspduRun run;
    // waitForFinished() is also false when the program could not be started. The exit status is
    // asked as well because an exit code means nothing after a crash.
    if (!smspdu.waitForFinished(30000) || smspdu.exitStatus() != QProcess::NormalExit) return run;
    run.exitCode = smspdu.exitCode();
    run.out = QString::fromUtf8(smspdu.readAllStandardOutput());
    run.err = QString::fromUtf8(smspdu.readAllStandardError());
    return run;
}

TEST(Smspdu, DecodePrintsEveryFieldOneALine) {
    const SmspduRun run =
        runSmspdu({"decode", "07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // The whole output is compared, so an extra or reordered line fails. The time stamp's last
    // octet, 08, is a minus sign with zero quarter hours, which leaves 19:37:41 as UTC.
    EXPECT_EQ(run.out, QStringLiteral("kind: deliver\n"
                                      "service centre: 31624000000 (international, plan 0)\n"
                                      "sender: 31641600986 (international, plan 0)\n"
                                      "protocol id: 0x00\n"
                                      "coding scheme: GSM 7-bit (group 0, class 2)\n"
                                      "time stamp: 2002-08-26T19:37:41Z\n"
                                      "text: How are you?\n"));
}

TEST(Smspdu, DecodeShowsPartsReportsDataAndEscapedText) {
    struct Case {
        const char* name;
        QString pdu;
        QStringList lines;  // each among the output's lines
    };
    // In the first PDU the length 0x10 is 16 octets: 12 of user data header (0x0B and its own
    // length octet) and the 4 shown as data. In the escaping case the backslash takes two septets,
    // so length 05 covers four characters.
    const std::vector<Case> cases = {
        {"concatenated 8-bit data",
         "07911326040000F0440D91255115325476F8000462213101230000100B05040B8423F000032A0302010600FF",
         {"coding scheme: 8-bit data (group 0, class 2)", "time stamp: 2026-12-13T10:32:00Z",
          "concatenation reference: 42", "concatenation part: 2", "concatenation total: 3", "data: 010600ff",
          "text: "}},
        {"status report of a failure",
         "0891255105000000F0062A0D91255115325476F8622131012300006221310153000041",
         {"kind: status report", "recipient: 5215512345678 (international, plan 0)",
          "discharge time: 2026-12-13T10:35:00Z", "status: 0x41 (failed)"}},
        {"alphanumeric sender",
         "07911326040000F0040DD0D4327B5C66C70000006221310123000002E834",
         {"sender: Telcel1 (alphanumeric, plan 7)", "text: hi"}},
        {"newline and backslash escaped",
         "07911326040000F0040D91255115325476F800006221310123000005618578F302",
         {"text: a\\nb\\\\"}},
        {"terminal controls shown, not sent",
         "07911326040000F0040D91255115325476F80008622131012300000C0061001B005B0032004A0062",
         {"text: a\\x1b[2Jb"}},
    };
    for (const Case& c : cases) {
        const SmspduRun run = runSmspdu({"decode", c.pdu});
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << qPrintable(run.err);
        // Split into lines so that contains() compares whole lines; a search in the full text
        // would also accept a longer line.
        const QStringList lines = run.out.split(u'\n');
        for (const QString& line : c.lines)
            EXPECT_TRUE(lines.contains(line)) << c.name << ": " << qPrintable(line) << "\n"
                                              << qPrintable(run.out);
    }
}

TEST(Smspdu, EncodePrintsOnePduALine) {
    struct Case {
        QStringList arguments;
        QStringList pdus;
    };
    // 1234567 becomes length 07 and the swapped digits 214365F7, with F filling the odd place;
    // "abc" is 03 septets packed into 61F118. The report bit, 0x20, turns the first octet 05 into
    // 25.
    const std::vector<Case> cases = {
        {{"encode", "--to", "1234567", "abc"}, {"0005000781214365F700000361F118"}},
        // A status report asked: the first octet's bit 5.
        {{"encode", "--report", "--to", "1234567", "abc"}, {"0025000781214365F700000361F118"}},
    };
    for (const Case& c : cases) {
        const SmspduRun run = runSmspdu(c.arguments);
        ASSERT_EQ(run.exitCode, 0) << qPrintable(c.arguments.join(u' ')) << ": " << qPrintable(run.err);
        EXPECT_EQ(run.out, c.pdus.join(u'\n') + u'\n') << qPrintable(c.arguments.join(u' '));
    }
}

TEST(Smspdu, EncodeSplitsALongTextAndNamesTheCentre) {
    // 161 characters are one more than a single GSM 7-bit message holds, so two PDUs must come
    // out. Each starts with the centre's 8 octets, then first octet 41: a submit (01) with a user
    // data header (40).
    const SmspduRun run =
        runSmspdu({"encode", "--to", "+5215512345678", "--smsc", "+5215500000000", QString(161, u'a')});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // The trim drops the final newline, which would otherwise add an empty third entry.
    const QStringList pdus = run.out.trimmed().split(u'\n');
    ASSERT_EQ(pdus.size(), 2);
    for (const QString& pdu : pdus)
        EXPECT_TRUE(pdu.startsWith(QStringLiteral("0891255105000000F041"))) << qPrintable(pdu);
}

TEST(Smspdu, RefusalsAndBadUsage) {
    struct Case {
        QStringList arguments;
        int exitCode;
    };
    // Status 1 is for a well-formed command whose PDU or recipient is refused: "0791" announces 7
    // octets and has 1, and the second PDU ends after 4 of the 6 octets its 11 digits need. Status
    // 2 is for a wrong command line.
    const std::vector<Case> cases = {
        {{"decode", "0791"}, 1},
        {{"decode", "07911326040000F0040B9113466100"}, 1},
        {{"decode", "zz"}, 1},
        {{"encode", "--to", "12ab", "abc"}, 1},
        {{}, 2},
        {{"decode"}, 2},
        {{"decode", "00", "00"}, 2},
        {{"encode", "abc"}, 2},
        {{"encode", "--to", "123"}, 2},
        {{"encode", "--to", "123", "--flash", "abc"}, 2},
        {{"send", "abc"}, 2},
    };
    for (const Case& c : cases) {
        const SmspduRun run = runSmspdu(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << qPrintable(c.arguments.join(u' '));
        EXPECT_TRUE(run.out.isEmpty()) << qPrintable(c.arguments.join(u' '));
        EXPECT_FALSE(run.err.trimmed().isEmpty()) << qPrintable(c.arguments.join(u' '));
    }
}

}  // namespace
