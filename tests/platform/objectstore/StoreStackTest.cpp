/*
 * Runs StoreStack on files in temporary folders, through a small model whose upgrade steps can
 * succeed or be made to fail. Configurations are added first, build() then opens them, and the
 * outcome is read from database(), failures() and setAside(). A store opens, or fails and stays
 * where it is, or is found damaged and moved aside for a new one. Tests that need an earlier store
 * make it with a stack in an inner scope, which is gone before the next stack takes the same
 * folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/objectstore/StoreStack.h"
#include "support/DamagedStores.h"
#include "support/TempFolder.h"

using namespace objectstore;
using testing_support::readFile;
using testing_support::StoreDamage;

namespace {

// A model whose upgrades are recorded, so a test sees which steps ran.
StoreModel notesModel(int version, std::vector<int>* upgradesFrom = nullptr) {
    // The steps run in order from the version the store has. A new store starts at 0, so version 2
    // creates the table and then adds the column; a store at 1 only gets the column.
    return {"Notes", version, [version, upgradesFrom](Database& db, int from, std::string& error) {
                if (upgradesFrom) upgradesFrom->push_back(from);
                if (from < 1 &&
                    !db.execute("CREATE TABLE note (id INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT)"))
                    return false;
                if (from < 2 && version >= 2 && !db.execute("ALTER TABLE note ADD COLUMN colour TEXT"))
                    return false;
                // This comes after the other steps on purpose: with version 3 the table and column
                // have been made by the time the upgrade fails, so there is something to roll
                // back.
                if (version > 2) {
                    error = "no such version";
                    return false;
                }
                return true;
            }};
}

TEST(StoreStackTest, OpensOneFilePerConfigurationNamedAfterIt) {
    TempFolder folder;
    StoreStack stack(folder / "Pultaro Norvane Latam");
    ASSERT_TRUE(stack.addConfiguration({"UserDefinedProfiles", notesModel(1), StoreType::SQLite}));
    ASSERT_TRUE(stack.addConfiguration({"Scratch", notesModel(1), StoreType::InMemory}));
    // A name can be used once. The refused second entry is not kept either, as the count of two at
    // the end shows.
    EXPECT_FALSE(stack.addConfiguration({"UserDefinedProfiles", notesModel(1), StoreType::SQLite}));
    stack.build();

    EXPECT_TRUE(stack.failures().empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "Pultaro Norvane Latam/UserDefinedProfiles.db"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Pultaro Norvane Latam/Scratch.ram"));
    ASSERT_NE(stack.database("UserDefinedProfiles"), nullptr);
    ASSERT_NE(stack.database("Scratch"), nullptr);
    EXPECT_EQ(stack.database("UserDefinedProfiles")->userVersion(), 1);
    EXPECT_EQ(stack.database("Unknown"), nullptr);

    // The name is unused, so the refusal comes from build() having run: configurations must be
    // added before it.
    EXPECT_FALSE(stack.addConfiguration({"Late", notesModel(1), StoreType::SQLite}));
    EXPECT_EQ(stack.configurations().size(), 2u);
}

TEST(StoreStackTest, UpgradesAnOlderStoreAndKeepsItsRows) {
    TempFolder folder;
    {
        StoreStack v1(folder.path());
        v1.addConfiguration({"Notes", notesModel(1), StoreType::SQLite});
        v1.build();
        v1.database("Notes")->prepare("INSERT INTO note (text) VALUES (?)").bind(1, "keep me").run();
    }
    std::vector<int> upgrades;
    StoreStack v2(folder.path());
    v2.addConfiguration({"Notes", notesModel(2, &upgrades), StoreType::SQLite});
    v2.build();
    ASSERT_TRUE(v2.failures().empty()) << v2.failures()[0].error;
    // One call, from 1. CREATE TABLE is skipped, as it would fail on the table that is already
    // there.
    EXPECT_EQ(upgrades, std::vector<int>{1});
    Statement st = v2.database("Notes")->prepare("SELECT text, colour FROM note");
    ASSERT_EQ(st.step(), Statement::Step::Row);
    EXPECT_EQ(st.text(0), "keep me");
    // The column was added without a default, so a row written before the upgrade reads NULL in
    // it.
    EXPECT_TRUE(st.isNull(1));
}

TEST(StoreStackTest, OneBadStoreIsReportedByNameAndTheOthersOpen) {
    TempFolder folder;
    // A folder in the place of the database file cannot be opened as one.
    std::filesystem::create_directory(folder / "Expenses.db");
    {
        StoreStack newer(folder.path());
        // Written at version 2 here and opened with a version 1 model below, so the file is ahead
        // of the model.
        newer.addConfiguration({"Favourites", notesModel(2), StoreType::SQLite});
        newer.build();
    }
    std::vector<int> upgrades;
    StoreStack stack(folder.path());
    stack.addConfiguration({"Expenses", notesModel(1), StoreType::SQLite});
    stack.addConfiguration({"Favourites", notesModel(1), StoreType::SQLite});
    stack.addConfiguration({"Broken", notesModel(3, &upgrades), StoreType::SQLite});
    stack.addConfiguration({"UserDefinedProfiles", notesModel(1), StoreType::SQLite});
    stack.build();

    // Failures come in the order the configurations were added. The good store is added last, so
    // it opens only if build() goes on after a failure.
    ASSERT_EQ(stack.failures().size(), 3u);
    EXPECT_EQ(stack.failures()[0].configuration, "Expenses");
    EXPECT_EQ(stack.failures()[0].path, folder / "Expenses.db");
    EXPECT_EQ(stack.failures()[1].configuration, "Favourites");
    EXPECT_NE(stack.failures()[1].error.find("newer"), std::string::npos);
    EXPECT_EQ(stack.failures()[2].configuration, "Broken");
    EXPECT_NE(stack.failures()[2].error.find("no such version"), std::string::npos);
    // The failed upgrade left nothing half-built behind.
    auto reopened = Database::open(folder / "Broken.db");
    // Version 0 and no note table mean that the steps which had succeeded were undone with the one
    // that failed. A table left at version 0 would make the next upgrade fail on CREATE TABLE.
    ASSERT_TRUE(reopened.database);
    EXPECT_EQ(reopened.database->userVersion(), 0);
    EXPECT_FALSE(reopened.database->prepare("SELECT * FROM note").valid());

    // None of them is damaged: each stays as it is.
    EXPECT_TRUE(stack.setAside().empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Expenses.db"));
    EXPECT_EQ(stack.database("Expenses"), nullptr);
    ASSERT_NE(stack.database("UserDefinedProfiles"), nullptr);
    EXPECT_TRUE(stack.database("UserDefinedProfiles")->prepare("INSERT INTO note (text) VALUES ('x')").run());
}

// Gives -1 when the query yields no row, so a missing table cannot pass for an empty one, which
// counts 0.
std::int64_t noteCount(Database& db) {
    Statement st = db.prepare("SELECT count(*) FROM note");
    return st.step() == Statement::Step::Row ? st.integer(0) : -1;
}

// One way to harm a closed store, given the path of its database file, and whether the store
// should then be moved aside or open with its rows.
struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> damage;
    bool setAside;
};

TEST(StoreStackTest, ADamagedStoreIsSetAsideAsFoundWithItsLogAndANewOneOpens) {
    // Captures the kind of damage by value, because the inner function is called after this one
    // has returned.
    auto damaged = [](StoreDamage damage) {
        return [damage](const std::string& path) { testing_support::damageStore(path, damage); };
    };
    const DamageCase cases[] = {
        {"randomBytes", damaged(StoreDamage::RandomBytes), true},
        {"truncatedHeader", damaged(StoreDamage::TruncatedHeader), true},
        {"garbageLog", damaged(StoreDamage::GarbageLog), true},
        // SQLite reads a log without its header as empty: the store is whole.
        {"logOfRandomBytes",
         [](const std::string& path) { testing_support::writeFile(path + "-wal", testing_support::randomBytes(9000)); },
         false},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "Notes.db";
        {
            // The first stack must be gone before the damage is done, or its open connection could
            // still write to the files.
            StoreStack first(folder.path());
            first.addConfiguration({"Notes", notesModel(1), StoreType::SQLite});
            first.build();
            ASSERT_TRUE(first.database("Notes")->prepare("INSERT INTO note (text) VALUES ('old')").run());
        }
        c.damage(path);
        // Both files are read before build(), which may rename or change them. An empty log leaves
        // nothing to compare later.
        const std::string store = readFile(path);
        const std::string log = readFile(path + "-wal");

        StoreStack stack(folder.path());
        stack.addConfiguration({"Notes", notesModel(1), StoreType::SQLite});
        stack.build();
        EXPECT_TRUE(stack.failures().empty()) << stack.failures()[0].error;
        Database* db = stack.database("Notes");
        ASSERT_NE(db, nullptr);
        // Nothing may be moved here, and the row written by the first stack must still be found.
        if (!c.setAside) {
            EXPECT_TRUE(stack.setAside().empty());
            EXPECT_EQ(noteCount(*db), 1);
            continue;
        }
        ASSERT_EQ(stack.setAside().size(), 1u);
        const StoreSetAside& aside = stack.setAside()[0];
        EXPECT_EQ(aside.configuration, "Notes");
        EXPECT_EQ(aside.path, path);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the rest of the name open.
        EXPECT_EQ(aside.asidePath.rfind(path + ".damaged-", 0), 0u) << aside.asidePath;
        EXPECT_FALSE(aside.damage.empty());
        // As it was found: its log neither copied into it nor left behind.
        EXPECT_TRUE(readFile(aside.asidePath) == store) << "the store was changed";
        // SQLite looks for a log under the database's name plus -wal, so the log has to take the
        // new name too. Left behind, it would lie beside the new store.
        if (!log.empty()) {
            EXPECT_TRUE(readFile(aside.asidePath + "-wal") == log) << "the log was changed or left";
        }
        // The row 'old' went with the old file, so the new store counts 0, not 1. The insert shows
        // that its table was created and can be written.
        EXPECT_EQ(noteCount(*db), 0);
        EXPECT_TRUE(db->prepare("INSERT INTO note (text) VALUES ('new')").run());
    }
}

TEST(StoreStackTest, FolderThatCannotBeCreatedFailsOnlyTheFileStores) {
    TempFolder folder;
    // A regular file stands where a parent folder is needed, so creating file/below fails whatever
    // rights the test runs with.
    std::ofstream(folder / "file") << "x";
    StoreStack stack(folder / "file/below");
    stack.addConfiguration({"Notes", notesModel(1), StoreType::SQLite});
    stack.addConfiguration({"Scratch", notesModel(1), StoreType::InMemory});
    stack.build();
    // Only the SQLite store needs the folder; the one in memory opens without it.
    ASSERT_EQ(stack.failures().size(), 1u);
    EXPECT_EQ(stack.failures()[0].configuration, "Notes");
    EXPECT_NE(stack.failures()[0].error.find("folder"), std::string::npos);
    EXPECT_NE(stack.database("Scratch"), nullptr);
}

}  // namespace
