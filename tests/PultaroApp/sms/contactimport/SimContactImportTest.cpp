// The SIM phonebook import through the modem device against the simulator
// with a phonebook of 250 slots: five batches a second apart, the people
// already in the book left out, a damaged name, an empty phonebook, no
// modem, a modem removed halfway and a book that refuses the people.
#include <gtest/gtest.h>

#include <algorithm>

#include "PultaroApp/sms/contactimport/PNSIMContactImporter.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "platform/addressbook/InMemoryAddressBook.h"
#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"

namespace pn::sms {
namespace {

using namespace std::chrono_literals;
using modemtest::SimulatedDevice;

// The key and, for the formats, the count after it (the slot and number of
// a nameless entry; nothing after the heading of those).
QString keyAndCount(const QString& key) {
    if (key == QLatin1String("import.sim.contacts.nameless")) return key;
    if (key == QLatin1String("import.sim.contacts.nameless.entry")) return key + QStringLiteral(" %@: %@");
    return key + QStringLiteral(" %@");
}

// What the ending adds for the sample's slot 7, whose name does not decode.
const QString kSlotSevenNameless =
    QStringLiteral("\n\nimport.sim.contacts.nameless\nimport.sim.contacts.nameless.entry 7: +525510000007");

class RecordingDelegate final : public PNContactImportDelegate {
  public:
    void setProgressTo(double percent) override { progress.push_back(int(percent)); }
    void importEndedWithResult(int code, const QString& text) override {
        ++endings;
        result = code;
        message = text;
    }
    std::vector<int> progress;
    int endings = 0;
    int result = 1;
    QString message;
};

// A book that is not there: it refuses everyone.
class UnreachableBook final : public platform::AddressBook {
  public:
    bool isAvailable() const override { return false; }
    std::vector<platform::Person> people() const override { return {}; }
    std::vector<platform::Person> search(const QString&) const override { return {}; }
    QString add(const platform::Person&) override { return {}; }
    bool change(const platform::Person&) override { return false; }
    bool remove(const QString&) override { return false; }
};

// The phonebook reads among the lines a modem received.
std::vector<std::string> readsIn(const std::vector<std::string>& lines) {
    std::vector<std::string> reads;
    for (const std::string& line : lines) {
        if (line.starts_with("AT+CPBR=") && line != "AT+CPBR=?") reads.push_back(line);
    }
    return reads;
}

platform::Person personWithMobile(const QString& firstName, const QString& mobile) {
    platform::Person person;
    person.firstName = firstName;
    person.phones = {{platform::kMobilePhoneLabel, mobile}};
    return person;
}

struct ImportBench {
    explicit ImportBench(const std::string& script, platform::AddressBook* otherBook = nullptr)
        : modem(script), book(otherBook ? *otherBook : ownBook) {
        modem.activate();
        modem.newLines();
    }

    PNSIMContactImporter& importer() {
        if (!importer_) {
            importer_ = std::make_unique<PNSIMContactImporter>(PNSIMContactImporter::Services{
                modem.scheduler(), book, phones, [this] { return plugged ? modem.sharedDevice() : nullptr; },
                keyAndCount});
        }
        return *importer_;
    }
    // The wizard closed mid-import.
    void destroyImporter() { importer_.reset(); }
    // The phonebook reads the modem received since the last call.
    std::vector<std::string> newReads() { return readsIn(modem.newLines()); }
    // One tick of the import's timer.
    void tick() { modem.scheduler().advance(PNSIMContactImporter::kBatchInterval); }
    std::optional<platform::Person> personNamed(const QString& firstName) const {
        for (const platform::Person& person : book.people()) {
            if (person.firstName == firstName) return person;
        }
        return std::nullopt;
    }

    SimulatedDevice modem;
    platform::InMemoryAddressBook ownBook;
    platform::AddressBook& book;
    PhoneDisplayNames phones{&book, QStringLiteral("^(\\+?52)?[0-9]{10}$"), QStringLiteral("+52 %@")};
    bool plugged = true;
    RecordingDelegate delegate;

  private:
    std::unique_ptr<PNSIMContactImporter> importer_;
};

TEST(SimContactImport, ReadsTwoHundredAndFiftySlotsInFiveBatchesASecondApart) {
    ImportBench bench("phonebook-sample 250");
    // Already there: slot 1 as saved, slot 3 written otherwise. Slot 5's
    // number under another name is someone else.
    bench.book.add(personWithMobile("Contacto 001", "+525510000001"));
    bench.book.add(personWithMobile("contacto 003", "55 2000 0003"));
    bench.book.add(personWithMobile("Otra", "+52 5510000005"));

    bench.importer().importWithModalDelegate(bench.delegate);
    EXPECT_TRUE(bench.importer().isImporting());
    auto lines = bench.modem.newLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AT+CSCS=\"UCS2\""), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AT+CPBR=?"), lines.end());
    bench.modem.scheduler().advance(999ms);
    EXPECT_TRUE(bench.newReads().empty()) << "the first batch waits a second";

    const std::vector<std::string> batches = {"AT+CPBR=1,51", "AT+CPBR=52,102", "AT+CPBR=103,153",
                                              "AT+CPBR=154,204", "AT+CPBR=205,250"};
    bench.modem.scheduler().advance(1ms);
    for (std::size_t batch = 0; batch < batches.size(); ++batch) {
        if (batch > 0) bench.tick();
        lines = bench.modem.newLines();
        EXPECT_EQ(readsIn(lines), std::vector<std::string>{batches[batch]}) << batch;
    }
    // The modem's character set is put back after the last batch.
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().starts_with("AT+CSCS=\"") && lines.back() != "AT+CSCS=\"UCS2\"") << lines.back();
    EXPECT_EQ(bench.delegate.progress, (std::vector<int>{0, 20, 41, 61, 82}));
    EXPECT_FALSE(bench.importer().isImporting());
    EXPECT_EQ(bench.delegate.endings, 1);
    EXPECT_EQ(bench.delegate.result, kContactImportSucceeded);
    // 225 entries, two of them already there; slot 7's name does not read.
    EXPECT_EQ(bench.delegate.message, QStringLiteral("import.sim.contats.ok 223") + kSlotSevenNameless);
    EXPECT_EQ(bench.importer().skippedCount(), 2);
    EXPECT_EQ(bench.book.people().size(), 3u + 223u);

    // Names of the GSM alphabet and names that need UCS2 read alike; the
    // damaged name leaves its number without a name.
    const auto gsm = bench.personNamed("Contacto 247");
    ASSERT_TRUE(gsm);
    EXPECT_EQ(gsm->mobilePhone(), QStringLiteral("+525510000247")) << "as the SIM holds it";
    const auto ucs2 = bench.personNamed(QStringLiteral("Raúl Díaz 006"));
    ASSERT_TRUE(ucs2);
    EXPECT_EQ(ucs2->mobilePhone(), QStringLiteral("5520000006"));
    const auto damaged = bench.personNamed("");
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->mobilePhone(), QStringLiteral("+525510000007"));
    EXPECT_FALSE(bench.personNamed("Contacto 010")) << "slot 10 is empty";

    // Nothing more is read.
    bench.tick();
    EXPECT_TRUE(bench.newReads().empty());
    EXPECT_EQ(bench.delegate.endings, 1);
}

// A slot that holds a name and no number (its number field empty) brings
// the name; a second import leaves it out.
TEST(SimContactImport, ANameWithoutNumberIsImportedOnce) {
    ImportBench bench("phonebook-sample 10\nphonebook 5 \"\" Eva");
    for (int round = 0; round < 2; ++round) {
        bench.importer().importWithModalDelegate(bench.delegate);
        for (int waited = 0; waited < 5 && bench.importer().isImporting(); ++waited) bench.tick();
        ASSERT_FALSE(bench.importer().isImporting()) << round;
    }
    const auto eva = bench.personNamed("Eva");
    ASSERT_TRUE(eva);
    EXPECT_TRUE(eva->phones.empty());
    const std::vector<platform::Person> people = bench.book.people();
    EXPECT_EQ(std::count_if(people.begin(), people.end(), [](const platform::Person& p) { return p.firstName == "Eva"; }),
              1);
}

// Entries whose name could not be read come in with their number only, and
// the end says which they were: the first twenty by slot and number, then
// how many more.
TEST(SimContactImport, TheEndSaysWhichEntriesHadNoReadableName) {
    std::string script = "phonebook-sample 30";
    for (int slot = 1; slot <= 25; ++slot)
        script += "\nphonebook " + std::to_string(slot) + " 55100000" + (slot < 10 ? "0" : "") +
                  std::to_string(slot) + " \"\"";
    ImportBench bench(script);
    bench.importer().importWithModalDelegate(bench.delegate);
    for (int waited = 0; waited < 5 && bench.importer().isImporting(); ++waited) bench.tick();
    ASSERT_FALSE(bench.importer().isImporting());

    QString expected = QStringLiteral("import.sim.contats.ok 29\n\nimport.sim.contacts.nameless");
    for (int slot = 1; slot <= 20; ++slot)
        expected += QStringLiteral("\nimport.sim.contacts.nameless.entry %1: 55100000%2")
                        .arg(slot)
                        .arg(slot, 2, 10, QLatin1Char('0'));
    expected += QStringLiteral("\nimport.sim.contacts.nameless.more 5");
    EXPECT_EQ(bench.delegate.result, kContactImportSucceeded);
    EXPECT_EQ(bench.delegate.message, expected);
    const auto nameless = bench.personNamed("");
    ASSERT_TRUE(nameless);
    EXPECT_EQ(nameless->mobilePhone(), QStringLiteral("5510000001"));
}

TEST(SimContactImport, EndsAtOnceWithoutAModemARangeOrAnyIndex) {
    struct Case {
        const char* script;
        bool plugged;
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"", false, kContactImportNoSource, "import.sim.contacts.error.no.source %@"},
        {"on AT+CPBS error", true, kContactImportNoSource, "import.sim.contacts.error.no.source %@"},
        {"on AT+CPBR=? error", true, kContactImportNoSource, "import.sim.contacts.error.no.source %@"},
        // A phonebook without a single slot: nothing to import, never a division by zero.
        {"phonebook-sample 0", true, kContactImportSucceeded, "import.sim.contacts.nothing %@"},
    };
    for (const Case& c : cases) {
        ImportBench bench(c.script);
        bench.plugged = c.plugged;
        bench.importer().importWithModalDelegate(bench.delegate);
        EXPECT_FALSE(bench.importer().isImporting()) << c.script;
        EXPECT_EQ(bench.delegate.endings, 1) << c.script;
        EXPECT_EQ(bench.delegate.result, c.result) << c.script;
        EXPECT_EQ(bench.delegate.message, QString::fromLatin1(c.message)) << c.script;
        bench.tick();
        EXPECT_TRUE(bench.newReads().empty()) << c.script;
        EXPECT_TRUE(bench.book.people().empty()) << c.script;
    }
}

TEST(SimContactImport, AModemRemovedHalfwayStopsAndWhatWasImportedStays) {
    ImportBench bench("phonebook-sample 250");
    bench.importer().importWithModalDelegate(bench.delegate);
    bench.tick();
    bench.tick();
    EXPECT_EQ(bench.newReads(), (std::vector<std::string>{"AT+CPBR=1,51", "AT+CPBR=52,102"}));
    // Slots 1 to 102 less the ten empty ones.
    EXPECT_EQ(bench.book.people().size(), 92u);

    // Unplugged; the application still names it its modem.
    bench.modem.sim().unplug();
    bench.modem.removeAll();
    bench.tick();
    EXPECT_FALSE(bench.importer().isImporting());
    EXPECT_EQ(bench.delegate.endings, 1);
    EXPECT_EQ(bench.delegate.result, kContactImportNoSource);
    EXPECT_EQ(bench.delegate.message,
              QStringLiteral("import.sim.contacts.error.modem.removed 92") + kSlotSevenNameless);
    EXPECT_EQ(bench.book.people().size(), 92u);
    bench.tick();
    EXPECT_EQ(bench.delegate.endings, 1);
}

TEST(SimContactImport, ABatchTheModemRefusesIsLeftOutAndTheNextOnesStillCome) {
    ImportBench bench("phonebook-sample 250\non AT+CPBR=52,102 error");
    bench.importer().importWithModalDelegate(bench.delegate);
    for (int tick = 0; tick < 5; ++tick) bench.tick();
    EXPECT_EQ(bench.newReads().size(), 5u);
    EXPECT_EQ(bench.delegate.result, kContactImportSucceeded);
    // 225 entries less the 46 of slots 52 to 102.
    EXPECT_EQ(bench.delegate.message, QStringLiteral("import.sim.contats.ok 179") + kSlotSevenNameless);
    EXPECT_EQ(bench.book.people().size(), 179u);
}

TEST(SimContactImport, AModemThatRefusesEveryBatchEndsWithoutASource) {
    ImportBench bench(
        "phonebook-sample 120\non AT+CPBR=1,51 error\non AT+CPBR=52,102 error\n"
        "on AT+CPBR=103,120 error");
    bench.importer().importWithModalDelegate(bench.delegate);
    for (int tick = 0; tick < 3; ++tick) bench.tick();
    EXPECT_EQ(bench.newReads().size(), 3u);
    EXPECT_FALSE(bench.importer().isImporting());
    EXPECT_EQ(bench.delegate.endings, 1);
    EXPECT_EQ(bench.delegate.result, kContactImportNoSource);
    EXPECT_EQ(bench.delegate.message, QStringLiteral("import.sim.contacts.error.no.source %@"));
    EXPECT_TRUE(bench.book.people().empty());
}

TEST(SimContactImport, AnImporterDestroyedMidImportReadsNoMoreAndRestoresTheCharacterSet) {
    ImportBench bench("phonebook-sample 250");
    bench.importer().importWithModalDelegate(bench.delegate);
    bench.tick();
    EXPECT_EQ(bench.newReads(), std::vector<std::string>{"AT+CPBR=1,51"});

    bench.destroyImporter();
    const std::vector<std::string> lines = bench.modem.newLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().starts_with("AT+CSCS=\"") && lines.back() != "AT+CSCS=\"UCS2\"") << lines.back();
    bench.tick();
    bench.tick();
    EXPECT_TRUE(bench.newReads().empty());
    EXPECT_EQ(bench.delegate.endings, 0) << "nobody is left to hear of it";
}

TEST(SimContactImport, ABookThatRefusesThePeopleEndsTheImport) {
    UnreachableBook refusing;
    ImportBench bench("phonebook-sample 250", &refusing);
    bench.importer().importWithModalDelegate(bench.delegate);
    bench.tick();
    EXPECT_FALSE(bench.importer().isImporting());
    EXPECT_EQ(bench.delegate.result, kContactImportNotSaved);
    EXPECT_EQ(bench.delegate.message, QStringLiteral("import.sim.contats.error %@"));
    bench.tick();
    EXPECT_EQ(bench.newReads(), std::vector<std::string>{"AT+CPBR=1,51"}) << "no batch after the refusal";
}

}  // namespace
}  // namespace pn::sms
