// Zone and subzone, and loading the regional document from a file.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PultaroApp/regional/RegionalDocument.h"
#include "PultaroApp/regional/RegionalZone.h"
#include "logcore/LCLog.h"
#include "logcore/LogTestSupport.h"
#include "platform/plist/PropertyList.h"

namespace {

// One configuration with the installation file that goes with it. An expected value that is empty
// means that the combination must be refused, not that it is left unchecked.
struct ZoneCase {
    const char* label;
    const char* zone;
    const char* subZone;
    // Contents of the installation preferences; nullptr for no file.
    const char* installation;
    std::optional<std::pair<QString, QString>> expected;
};

// Builds a property list with the country code as its single entry, whatever the code contains, so
// that unusable codes can be written as easily as good ones.
std::string plistWithCode(const char* code) {
    return plist::writeXml(plist::Value(plist::Dictionary{{"install.country.code", plist::Value(code)}}));
}

class ZoneConfiguration : public ::testing::TestWithParam<ZoneCase> {};

// The path is set in each case but the file is written only when there are contents, so a null
// installation exercises a path inside an existing folder with nothing at its end.
TEST_P(ZoneConfiguration, FollowsTheBuildOrTheInstallation) {
    const ZoneCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    pn::RegionalSettings settings;
    settings.zone = c.zone;
    settings.subZone = c.subZone;
    settings.installPreferencesPath = dir.filePath("install.plist");
    if (c.installation) {
        // The file object ends with this block, which closes it and flushes its contents before
        // configureZoneAndSubzone reads the path.
        QFile file(settings.installPreferencesPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.installation);
    }
    std::optional<pn::ZoneAndSubzone> result = pn::configureZoneAndSubzone(settings);
    // The early return keeps the checks below from dereferencing an empty result.
    if (!c.expected) {
        EXPECT_FALSE(result) << c.label;
        return;
    }
    ASSERT_TRUE(result) << c.label;
    EXPECT_EQ(result->zone, c.expected->first) << c.label;
    EXPECT_EQ(result->subZone, c.expected->second) << c.label;
}

// The cases hold bare c_str() pointers into these strings, so the strings have to live as long as
// the tests do and cannot be temporaries.
const std::string kMexico = plistWithCode("MX");
const std::string kTraversal = plistWithCode("../../etc/x");
const std::string kSlash = plistWithCode("mx/ar");
const std::string kOneLetter = plistWithCode("m");
const std::string kEmpty = plistWithCode("");
// The key is present but its value is a number, which must be refused and not converted to text.
const std::string kNumber =
    plist::writeXml(plist::Value(plist::Dictionary{{"install.country.code", plist::Value(52)}}));
const std::string kNoKey =
    plist::writeXml(plist::Value(plist::Dictionary{{"install.language", plist::Value("es")}}));

// "DAX" and "ES" come out as "dax" and "es". For latam the built subzone is ignored: "zz" with an
// installed "MX" gives "mx", and a built "mx" does not help when the file is absent. The last two
// cases show that a built subzone is checked as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoneConfiguration,
    ::testing::Values(
        ZoneCase{"built zone and subzone, lower-cased", "DAX", "ES", nullptr,
                 std::pair<QString, QString>{"dax", "es"}},
        ZoneCase{"kyrauk", "kyrauk", "gb", nullptr, std::pair<QString, QString>{"kyrauk", "gb"}},
        ZoneCase{"latam reads the installation", "latam", "zz", kMexico.c_str(),
                 std::pair<QString, QString>{"latam", "mx"}},
        ZoneCase{"latam without installation file", "latam", "mx", nullptr, std::nullopt},
        ZoneCase{"latam without the key", "latam", "mx", kNoKey.c_str(), std::nullopt},
        ZoneCase{"latam with a number for a code", "latam", "mx", kNumber.c_str(), std::nullopt},
        ZoneCase{"latam with a malformed file", "latam", "mx", "<plist><dict><key>", std::nullopt},
        ZoneCase{"code with path characters", "latam", "", kTraversal.c_str(), std::nullopt},
        ZoneCase{"code with a slash", "latam", "", kSlash.c_str(), std::nullopt},
        ZoneCase{"code too short", "latam", "", kOneLetter.c_str(), std::nullopt},
        ZoneCase{"empty code", "latam", "", kEmpty.c_str(), std::nullopt},
        ZoneCase{"built subzone empty", "dax", "", nullptr, std::nullopt},
        ZoneCase{"built subzone with a dot", "dax", "es.x", nullptr, std::nullopt}));

// The code carries an escape character that a terminal would act on. The refusal has to name the
// key so that the cause can be found, but must not repeat the value.
TEST(InstalledCountryCode, AnUnusableOneNeverReachesTheLog) {
    logtest::resetLogging();
    auto recorder = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(recorder);
    QTemporaryDir dir;
    pn::RegionalSettings settings;
    settings.zone = "latam";
    settings.installPreferencesPath = dir.filePath("install.plist");
    QFile file(settings.installPreferencesPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(plistWithCode("mx\x1b[2Jzz")));
    // The file object stays alive until the test ends, so it is closed by hand to get the contents
    // written before they are read.
    file.close();

    EXPECT_FALSE(pn::configureZoneAndSubzone(settings));
    // Flushing comes before counting, so that messages still on their way to the logger are
    // included.
    LCLog::flushLog();
    EXPECT_EQ(recorder->countContaining("\x1b"), 0u);
    EXPECT_EQ(recorder->countContaining("install.country.code"), 1u) << "the refusal is logged";
    // Logging is global to the process; without this the recorder would stay attached for later
    // tests.
    logtest::resetLogging();
}

TEST(RegionalDocumentPath, NamesTheDocumentInsideTheResources) {
    EXPECT_EQ(pn::regionalDocumentPath("/res", {"latam", "mx"}),
              "/res/regional-info/regional-info-latam-mx.xml");
}

class DocumentLoading : public ::testing::Test {
  protected:
    // Returns the full path, with the file closed when the function ends. Opening for writing
    // truncates, so one name can be reused for different contents. EXPECT is used because ASSERT
    // needs a function that returns void.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Made anew for each test and deleted with its contents afterwards.
    QTemporaryDir dir;
};

// Missing covers every path with no regular file behind it, including a folder and an empty path.
// Once there is a file, whatever keeps it from becoming a document is Invalid, even when it is
// just empty or holds only a comment.
TEST_F(DocumentLoading, SortsFailuresIntoMissingAndInvalid) {
    using Status = pn::RegionalDocumentLoad::Status;
    // The binary case passes its length because its first byte is zero, where a plain C string
    // would end. The oversized one fills the byte limit with text alone, so the 7 bytes of its
    // tags take it over.
    struct Case {
        const char* label;
        QString path;
        Status expected;
    } cases[] = {
        {"well-formed", write("good.xml", "<r><a>x</a></r>"), Status::Loaded},
        {"no file", dir.filePath("absent.xml"), Status::Missing},
        {"a folder", dir.path(), Status::Missing},
        {"empty path", QString(), Status::Missing},
        {"empty file", write("empty.xml", ""), Status::Invalid},
        {"malformed",
         QString(PN_SOURCE_DIR "/tests/PultaroApp/regional/fixtures/regional-info/regional-info-dax-xx.xml"),
         Status::Invalid},
        {"not XML", write("binary.xml", QByteArray("\x00\xff\xfe garbage", 12)), Status::Invalid},
        {"comment only", write("comment.xml", "<?xml version=\"1.0\"?><!-- nothing -->"), Status::Invalid},
        {"oversized", write("big.xml", "<r>" + QByteArray(pn::kRegionalDocumentLimits.bytes, 'x') + "</r>"),
         Status::Invalid},
    };
    for (const Case& c : cases) EXPECT_EQ(pn::loadRegionalDocument(c.path).status, c.expected) << c.label;
}

// While alive, the calling thread lacks the capabilities that let root read
// any file: it meets file permissions as any user does.
class WithoutPermissionOverride {
  public:
    // Clears only the effective bits and leaves the permitted ones, because a thread may raise a
    // capability again only while it is still permitted. If either system call fails, dropped_
    // stays false and the thread goes on unchanged.
    WithoutPermissionOverride() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Capabilities are spread over 32-bit words: the index picks the word and the mask the bit
        // in it. CAP_DAC_OVERRIDE is number 1, so it is bit 1 of word 0.
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutPermissionOverride() {
        // Restores the saved sets only if they were really reduced.
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the capabilities a second time, possibly while the original still needs
    // them dropped.
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

  private:
    // Version 3 of the interface describes 64 capabilities in two data structures, hence the
    // arrays of two. The pid 0 means the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

// The file exists but cannot be opened, which must not be mistaken for a missing one. The detail
// begins with "cannot read", which sets it apart from a document that was read and failed to
// parse.
TEST_F(DocumentLoading, AnUnreadableFileIsInvalid) {
    const QString path = write("locked.xml", "<r/>");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    // Created after the file is in place and alive during the load. Without it a test run as root
    // would read the file in spite of its permissions.
    WithoutPermissionOverride asAnyUser;
    pn::RegionalDocumentLoad load = pn::loadRegionalDocument(path);
    EXPECT_EQ(load.status, pn::RegionalDocumentLoad::Status::Invalid);
    EXPECT_TRUE(load.detail.startsWith("cannot read")) << qPrintable(load.detail);
}

// The document comes from the resources, which an update may replace: it is
// read through the bounded reader, whose refusals say why.
TEST_F(DocumentLoading, HostileDocumentsAreRefusedWithTheirReason) {
    // A real file gives the external entity something to resolve to, so the case does not pass
    // merely because the target is absent.
    const QString secret = write("secret.txt", "SECRET");
    // Builds elements inside each other: nested(2) is "<r><r></r></r>".
    const auto nested = [](int depth) { return QByteArray("<r>").repeated(depth) + QByteArray("</r>").repeated(depth); };
    // All of these end in the same status, so the reason is what proves that the intended rule
    // refused each one. The depth and text cases go over their limits by exactly one.
    const struct {
        const char* label;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"an external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret.toUtf8() + "\">]><r><a>&e;</a></r>",
         "document type"},
        {"expanding entities",
         "<!DOCTYPE r [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><r>&b;&b;&b;</r>",
         "document type"},
        {"oversized", "<r>" + QByteArray(pn::kRegionalDocumentLimits.bytes, 'x') + "</r>", "larger than"},
        {"too deep", nested(pn::kRegionalDocumentLimits.depth + 1), "deeper than"},
        {"a text too long", "<r>" + QByteArray(pn::kRegionalDocumentLimits.textLength + 1, 't') + "</r>", "longer than"},
    };
    for (const auto& c : cases) {
        const pn::RegionalDocumentLoad load = pn::loadRegionalDocument(write("hostile.xml", c.bytes));
        EXPECT_EQ(load.status, pn::RegionalDocumentLoad::Status::Invalid) << c.label;
        EXPECT_TRUE(load.detail.contains(QLatin1String(c.reason))) << c.label << ": " << qPrintable(load.detail);
    }
    // The other side of the depth limit: a document with exactly the permitted depth still loads,
    // so the limit itself is included.
    EXPECT_EQ(pn::loadRegionalDocument(write("deep.xml", nested(pn::kRegionalDocumentLimits.depth))).status,
              pn::RegionalDocumentLoad::Status::Loaded);
}

}  // namespace
