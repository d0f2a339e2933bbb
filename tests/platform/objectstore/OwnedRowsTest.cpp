// Entries and their parts read from two tables: parts reach the entry they
// name, in their order, those of entries not read are passed over, and a
// failing query says so.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/objectstore/Database.h"
#include "platform/objectstore/OwnedRows.h"
#include "platform/objectstore/Statement.h"
#include "support/TempFolder.h"

using namespace objectstore;

namespace {

struct Entry {
    std::string name;
    std::vector<std::string> parts;
};

class OwnedRowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = Database::open(folder / "store.db");
        ASSERT_TRUE(opened.database) << opened.error;
        db = std::move(opened.database);
        ASSERT_TRUE(db->execute(
            "CREATE TABLE Entry (id INTEGER PRIMARY KEY, name TEXT);"
            "CREATE TABLE Part (id INTEGER PRIMARY KEY, entry INTEGER, name TEXT);"
            "INSERT INTO Entry VALUES (7, 'seven'), (3, 'three'), (9, 'nine');"
            "INSERT INTO Part VALUES (1, 9, 'n1'), (2, 3, 't1'), (3, 42, 'stray'), (4, 9, 'n2'), (5, 7, 's1');"));
    }

    bool read(const char* entriesSql, const char* partsSql) {
        return readOwnedRows(
            *db, entriesSql, [&](const Statement& row) { entries.push_back({row.text(1).value_or(""), {}}); },
            partsSql,
            [&](std::size_t owner, const Statement& row) { entries.at(owner).parts.push_back(row.text(2).value_or("")); });
    }

    TempFolder folder;
    std::unique_ptr<Database> db;
    std::vector<Entry> entries;
};

TEST_F(OwnedRowsTest, PartsReachTheirEntryInTheQuerysOrder) {
    // Entry 7 is not read, so its part s1 is passed over, as is the part of
    // entry 42, which does not exist.
    ASSERT_TRUE(read("SELECT id, name FROM Entry WHERE id <> 7 ORDER BY name DESC",
                     "SELECT entry, id, name FROM Part ORDER BY id"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "three");
    EXPECT_EQ(entries[0].parts, std::vector<std::string>{"t1"});
    EXPECT_EQ(entries[1].name, "nine");
    EXPECT_EQ(entries[1].parts, (std::vector<std::string>{"n1", "n2"}));
}

TEST_F(OwnedRowsTest, AFailingQueryIsReported) {
    EXPECT_FALSE(read("SELECT id, name FROM Missing", "SELECT entry, id, name FROM Part"));
    EXPECT_FALSE(db->lastError().empty());
    entries.clear();
    EXPECT_FALSE(read("SELECT id, name FROM Entry", "SELECT entry, id, name FROM Missing"));
    EXPECT_EQ(entries.size(), 3u);
}

}  // namespace
