#include <gtest/gtest.h>

#include <fstream>

#include "platform/objectstore/StoreStack.h"
#include "support/TempFolder.h"


using namespace objectstore;

namespace {

// A model whose upgrades are recorded, so a test sees which steps ran.
StoreModel notesModel(int version, std::vector<int>* upgradesFrom = nullptr) {
    return {"Notes", version, [version, upgradesFrom](Database& db, int from, std::string& error) {
                if (upgradesFrom) upgradesFrom->push_back(from);
                if (from < 1 &&
                    !db.execute("CREATE TABLE note (id INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT)"))
                    return false;
                if (from < 2 && version >= 2 && !db.execute("ALTER TABLE note ADD COLUMN colour TEXT"))
                    return false;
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
    EXPECT_FALSE(stack.addConfiguration({"UserDefinedProfiles", notesModel(1), StoreType::SQLite}));
    stack.build();

    EXPECT_TRUE(stack.failures().empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "Pultaro Norvane Latam/UserDefinedProfiles.db"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Pultaro Norvane Latam/Scratch.ram"));
    ASSERT_NE(stack.database("UserDefinedProfiles"), nullptr);
    ASSERT_NE(stack.database("Scratch"), nullptr);
    EXPECT_EQ(stack.database("UserDefinedProfiles")->userVersion(), 1);
    EXPECT_EQ(stack.database("Unknown"), nullptr);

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
    EXPECT_EQ(upgrades, std::vector<int>{1});
    Statement st = v2.database("Notes")->prepare("SELECT text, colour FROM note");
    ASSERT_EQ(st.step(), Statement::Step::Row);
    EXPECT_EQ(st.text(0), "keep me");
    EXPECT_TRUE(st.isNull(1));
}

TEST(StoreStackTest, OneBadStoreIsReportedByNameAndTheOthersOpen) {
    TempFolder folder;
    std::ofstream(folder / "Expenses.db") << "not a database, but long enough to look like a header......";
    {
        StoreStack newer(folder.path());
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

    ASSERT_EQ(stack.failures().size(), 3u);
    EXPECT_EQ(stack.failures()[0].configuration, "Expenses");
    EXPECT_EQ(stack.failures()[0].path, folder / "Expenses.db");
    EXPECT_EQ(stack.failures()[1].configuration, "Favourites");
    EXPECT_NE(stack.failures()[1].error.find("newer"), std::string::npos);
    EXPECT_EQ(stack.failures()[2].configuration, "Broken");
    EXPECT_NE(stack.failures()[2].error.find("no such version"), std::string::npos);
    // The failed upgrade left nothing half-built behind.
    auto reopened = Database::open(folder / "Broken.db");
    ASSERT_TRUE(reopened.database);
    EXPECT_EQ(reopened.database->userVersion(), 0);
    EXPECT_FALSE(reopened.database->prepare("SELECT * FROM note").valid());

    EXPECT_EQ(stack.database("Expenses"), nullptr);
    ASSERT_NE(stack.database("UserDefinedProfiles"), nullptr);
    EXPECT_TRUE(stack.database("UserDefinedProfiles")->prepare("INSERT INTO note (text) VALUES ('x')").run());
}

TEST(StoreStackTest, FolderThatCannotBeCreatedFailsOnlyTheFileStores) {
    TempFolder folder;
    std::ofstream(folder / "file") << "x";
    StoreStack stack(folder / "file/below");
    stack.addConfiguration({"Notes", notesModel(1), StoreType::SQLite});
    stack.addConfiguration({"Scratch", notesModel(1), StoreType::InMemory});
    stack.build();
    ASSERT_EQ(stack.failures().size(), 1u);
    EXPECT_EQ(stack.failures()[0].configuration, "Notes");
    EXPECT_NE(stack.failures()[0].error.find("folder"), std::string::npos);
    EXPECT_NE(stack.database("Scratch"), nullptr);
}

}  // namespace
