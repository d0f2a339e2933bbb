/*
 * Runs the SQLite wrapper against real files in a fresh folder: opening, binding, transactions,
 * errors, file modes, locking and reuse of statements. A test opens a `Database`, prepares
 * `Statement` objects from it and steps through them, with a `Transaction` that rolls back when it
 * ends without a commit. Tests that care about what was really stored close the database and open
 * it again. A connection belongs to the thread that opened it, so the test with two connections
 * opens the second on its own thread.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <thread>

#include "platform/objectstore/Database.h"
#include "platform/objectstore/Transaction.h"
#include "support/TempFolder.h"


using namespace objectstore;

namespace {

class DatabaseTest : public ::testing::Test {
  protected:
    // A failed open is reported with its error text but doesn't stop the test here, and the caller
    // then gets a null pointer.
    std::unique_ptr<Database> openStore() {
        auto opened = Database::open(folder / "store.db");
        EXPECT_TRUE(opened.database) << opened.error;
        return std::move(opened.database);
    }
    static std::vector<std::string> names(Database& db) {
        // NULL names appear as "<null>", which keeps them apart from empty text. The order by id
        // makes the result comparable with a fixed list.
        std::vector<std::string> out;
        Statement st = db.prepare("SELECT name FROM item ORDER BY id");
        while (st.step() == Statement::Step::Row) out.push_back(st.text(0).value_or("<null>"));
        return out;
    }
    // A test's local databases end before this fixture member does, so a store is closed before
    // its folder object goes.
    TempFolder folder;
};

TEST_F(DatabaseTest, OpensInWalModeAndKeepsSchemaVersionAcrossReopen) {
    {
        auto db = openStore();
        Statement mode = db->prepare("PRAGMA journal_mode");
        ASSERT_EQ(mode.step(), Statement::Step::Row);
        EXPECT_EQ(mode.text(0), "wal");
        EXPECT_EQ(db->userVersion(), 0);
        // The version is stored in the database file itself. The enclosing block closes this
        // connection, so the check after it reads the version through a new one.
        EXPECT_TRUE(db->setUserVersion(7));
    }
    EXPECT_EQ(openStore()->userVersion(), 7);
}

TEST_F(DatabaseTest, BoundTextIsStoredVerbatimNeverAsSql) {
    auto db = openStore();
    ASSERT_TRUE(
        db->execute("CREATE TABLE item (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, port INTEGER)"));
    // Pasted into the SQL, this text would close the quoted value and drop the table. Bound as a
    // value it must come back character for character, and also match in the WHERE clause below.
    const std::string hostile = "x'); DROP TABLE item; --";
    Statement insert = db->prepare("INSERT INTO item (name, port) VALUES (?1, ?2)");
    ASSERT_TRUE(insert.bind(1, hostile).bind(2, 8080).run()) << insert.error();
    // SQLite refuses new values for a statement that has run but hasn't been reset.
    insert.reset();
    ASSERT_TRUE(insert.bind(1, std::optional<std::string>()).bindNull(2).run());

    EXPECT_EQ(names(*db), (std::vector<std::string>{hostile, "<null>"}));
    Statement views = db->prepare("SELECT name FROM item ORDER BY id");
    ASSERT_EQ(views.step(), Statement::Step::Row);
    EXPECT_EQ(views.textView(0), hostile);
    ASSERT_EQ(views.step(), Statement::Step::Row);
    // `textView` gives empty text for NULL, so unlike `text` it can't tell NULL from an empty
    // string.
    EXPECT_TRUE(views.textView(0).empty());  // NULL
    Statement select = db->prepare("SELECT port FROM item WHERE name = ?");
    ASSERT_EQ(select.bind(1, hostile).step(), Statement::Step::Row);
    EXPECT_EQ(select.integer(0), 8080);
}

TEST_F(DatabaseTest, TransactionCommitsOrRollsBackAsAWhole) {
    auto db = openStore();
    ASSERT_TRUE(db->execute("CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"));
    {
        Transaction tx(*db);
        ASSERT_TRUE(tx.active());
        db->prepare("INSERT INTO item (name) VALUES ('kept')").run();
        ASSERT_TRUE(tx.commit());
    }
    {
        Transaction tx(*db);
        // This insert succeeds. The failing one after it undoes only itself in SQLite, so it is
        // the end of `tx` without a commit that has to take 'dropped' away.
        db->prepare("INSERT INTO item (name) VALUES ('dropped')").run();
        // A failing statement in the same transaction: the caller leaves without commit.
        EXPECT_FALSE(db->prepare("INSERT INTO item (name) VALUES (NULL)").run());
        EXPECT_FALSE(db->lastError().empty());
    }
    // Reading through a new connection shows what was stored and not just what the old connection
    // believed.
    db.reset();
    auto reopened = openStore();
    EXPECT_EQ(names(*reopened), std::vector<std::string>{"kept"});
}

// A transaction that need only survive the program's crash commits to the
// log without a sync; the connection's own setting holds again for every
// write after it, whether it committed, rolled back or never began.
TEST_F(DatabaseTest, AnUnsyncedTransactionLeavesTheConnectionsSettingAsItWas) {
    auto db = openStore();
    ASSERT_TRUE(db->execute("CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"));
    // The -1 stands for a failed query and differs from `kNormal`.
    auto synchronous = [&db] {
        Statement st = db->prepare("PRAGMA synchronous");
        return st.step() == Statement::Step::Row ? st.integer(0) : -1;
    };
    const std::int64_t own = synchronous();
    constexpr std::int64_t kNormal = 1;
    // If the connection already ran with this setting, the checks below couldn't show that it was
    // switched and put back.
    ASSERT_NE(own, kNormal);
    {
        Transaction tx(*db, Durability::kProgramCrash);
        ASSERT_TRUE(tx.active());
        EXPECT_EQ(synchronous(), kNormal);
        db->prepare("INSERT INTO item (name) VALUES ('kept')").run();
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(synchronous(), own);
    {
        Transaction tx(*db, Durability::kProgramCrash);
        db->prepare("INSERT INTO item (name) VALUES ('dropped')").run();
    }
    EXPECT_EQ(synchronous(), own) << "after a rollback";
    {
        // SQLite doesn't nest BEGIN, so `inner` can't start while `outer` is open. It also refuses
        // to change `synchronous` inside a transaction, so the switch belongs before the beginning
        // and the way back after the end.
        Transaction outer(*db);
        Transaction inner(*db, Durability::kProgramCrash);
        EXPECT_FALSE(inner.active());
    }
    EXPECT_EQ(synchronous(), own) << "after a transaction that could not begin";
    db.reset();
    EXPECT_EQ(names(*openStore()), std::vector<std::string>{"kept"});
}

TEST_F(DatabaseTest, ReportsErrorsInsteadOfFailingSilently) {
    auto db = openStore();
    // A statement that doesn't compile is still returned as an object: `valid` is false, `error`
    // names the problem and stepping it gives an error.
    Statement bad = db->prepare("SELECT missing FROM nowhere");
    EXPECT_FALSE(bad.valid());
    EXPECT_NE(bad.error().find("nowhere"), std::string::npos) << bad.error();
    EXPECT_EQ(bad.step(), Statement::Step::Error);

    ASSERT_TRUE(db->execute("CREATE TABLE item (id INTEGER PRIMARY KEY)"));
    Statement outOfRange = db->prepare("SELECT id FROM item WHERE id = ?");
    // The SQL has one parameter, so index 2 is out of range. `bind` returns the statement for
    // chaining, so the failure has to be remembered and shown by `step`.
    EXPECT_EQ(outOfRange.bind(2, 1).step(), Statement::Step::Error);
}

// Whatever the umask, and whatever an older build left: the store and its
// journals are the user's alone once opened.
TEST_F(DatabaseTest, TheStoreAndItsJournalsAreForTheOwnerOnly) {
    // With this umask a new file would normally get mode 0644, so 0600 can only come from the
    // store's own doing.
    const mode_t umaskBefore = ::umask(022);
    const std::string older = folder / "older.db";
    // These empty files, readable by all, stand for what an older build left. SQLite takes an
    // empty file as a new database, so opening it works.
    for (const std::string& file : {older, older + "-wal", older + "-shm"}) {
        std::ofstream{file};
        ::chmod(file.c_str(), 0644);
    }
    ::truncate((older + "-shm").c_str(), 0);
    for (const std::string& path : {folder / "store.db", older}) {
        auto opened = Database::open(path);
        ASSERT_TRUE(opened.database) << opened.error;
        ASSERT_TRUE(opened.database->execute("CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT)"));
        ASSERT_TRUE(opened.database->execute("INSERT INTO item (name) VALUES ('x')"));
        // The journals are checked while the database is still open, because SQLite normally
        // removes them when the last connection closes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            struct stat facts {};
            ASSERT_EQ(::stat((path + suffix).c_str(), &facts), 0) << path << suffix;
            EXPECT_EQ(facts.st_mode & 07777, 0600u) << path << suffix;
        }
    }
    ::umask(umaskBefore);
}

TEST_F(DatabaseTest, FileThatIsNotAStoreFailsToOpen) {
    const auto path = folder / "junk.db";
    std::ofstream(path) << "this is a text file, long enough to have a header of sorts............";
    // SQLite may open a file without reading it, so `open` has to touch the content to find out
    // that this is no database. The error must name the path.
    auto opened = Database::open(path);
    EXPECT_FALSE(opened.database);
    EXPECT_NE(opened.error.find(path), std::string::npos);
}

TEST_F(DatabaseTest, SecondConnectionWaitsForTheWriteLockInsteadOfFailingAtOnce) {
    auto first = openStore();
    ASSERT_TRUE(first->execute("CREATE TABLE item (id INTEGER PRIMARY KEY)"));
    Statement timeout = first->prepare("PRAGMA busy_timeout");
    ASSERT_EQ(timeout.step(), Statement::Step::Row);
    EXPECT_EQ(timeout.integer(0), kBusyTimeoutMilliseconds);

    Transaction held(*first);
    ASSERT_TRUE(held.active());
    // The promise tells the main thread that the second connection is open, so opening must
    // succeed while the first still holds its write transaction.
    std::promise<void> opened;
    bool committed = false;
    std::string error;
    std::thread other([&] {
        auto second = openStore();
        opened.set_value();
        Transaction tx(*second);  // waits here while the first holds the lock
        second->prepare("INSERT INTO item DEFAULT VALUES").run();
        committed = tx.commit();
        error = second->lastError();
    });
    opened.get_future().wait();
    // The other thread may or may not be waiting at this point. Either way its transaction must
    // begin, provided this commit comes within the busy timeout.
    ASSERT_TRUE(held.commit());
    other.join();
    EXPECT_TRUE(committed) << error;
}

TEST_F(DatabaseTest, RefusesUseFromAnotherThread) {
    auto db = openStore();
    ASSERT_TRUE(db->execute("CREATE TABLE item (id INTEGER PRIMARY KEY)"));
    Statement mine = db->prepare("SELECT count(*) FROM item");
    // Both results start as the opposite of what is expected, so a call that never set them would
    // fail the checks.
    bool executed = true;
    Statement::Step stepped = Statement::Step::Row;
    std::thread([&] {
        executed = db->execute("INSERT INTO item DEFAULT VALUES");
        stepped = mine.step();
    }).join();
    EXPECT_FALSE(executed);
    EXPECT_EQ(stepped, Statement::Step::Error);
    // The refused step must leave the statement usable on its own thread, and a count of 0 shows
    // that the refused insert stored nothing.
    ASSERT_EQ(mine.step(), Statement::Step::Row);
    EXPECT_EQ(mine.integer(0), 0);
}

// A text prepared again reuses what the connection compiled before: the reused
// statement must start clean (no values left bound, before its first row, no
// lock kept from an unfinished read), follow the schema as it is now, never be
// handed to two users at once, and outlive its store harmlessly.
TEST_F(DatabaseTest, AStatementPreparedAgainStartsCleanAndFollowsTheSchema) {
    auto db = openStore();
    ASSERT_TRUE(db->execute("CREATE TABLE item (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, port INTEGER)"));
    const char* insert = "INSERT INTO item (name, port) VALUES (?1, ?2)";
    ASSERT_TRUE(db->prepare(insert).bind(1, "first").bind(2, 80).run());
    // Parameter 2 is left unbound on purpose. If the 80 from the line before stayed in the reused
    // statement, "second" would get that port instead of NULL.
    ASSERT_TRUE(db->prepare(insert).bind(1, "second").run());
    Statement port = db->prepare("SELECT port FROM item WHERE name = 'second'");
    ASSERT_EQ(port.step(), Statement::Step::Row);
    EXPECT_TRUE(port.isNull(0)) << "a value bound by an earlier user was inserted";

    {
        // The text is the same as in `names`, and this statement is dropped after one of its two
        // rows. If it were handed on without a reset, `names` would start at "second".
        Statement unfinished = db->prepare("SELECT name FROM item ORDER BY id");
        ASSERT_EQ(unfinished.step(), Statement::Step::Row);
    }
    EXPECT_EQ(names(*db), (std::vector<std::string>{"first", "second"}));

    // Two users of one text at once, each with its own rows.
    Statement outer = db->prepare("SELECT name FROM item ORDER BY id");
    ASSERT_EQ(outer.step(), Statement::Step::Row);
    {
        // `outer` is standing on its first row, so this must be a separate statement. Sharing one
        // would move `outer` on and mix up the rows.
        Statement inner = db->prepare("SELECT name FROM item ORDER BY id");
        ASSERT_EQ(inner.step(), Statement::Step::Row);
        EXPECT_EQ(inner.text(0), "first");
    }
    ASSERT_EQ(outer.step(), Statement::Step::Row);
    EXPECT_EQ(outer.text(0), "second");
    // Both reads end here (their statements go back to the connection).
    outer = db->prepare("SELECT 1");
    port = db->prepare("SELECT 1");

    // The table is made again with other columns: an unfinished read kept
    // locked would refuse the drop, a stale compiled form would read old columns.
    ASSERT_TRUE(db->execute("DROP TABLE item")) << db->lastError();
    ASSERT_TRUE(db->execute("CREATE TABLE item (name TEXT, id INTEGER)"));
    ASSERT_TRUE(db->execute("INSERT INTO item VALUES ('after', 1)"));
    Statement all = db->prepare("SELECT * FROM item");
    ASSERT_EQ(all.step(), Statement::Step::Row);
    EXPECT_EQ(all.text(0), "after");

    // `all` is still standing on a row when the connection goes. Its destructor and those of
    // `outer` and `port` run later and must cope with that.
    db.reset();  // `all` ends after its store
}

}  // namespace
