#pragma once
// The user's settings: one property-list file per domain, holding typed values
// (a boolean stays a boolean, the text "NO" stays a text), with registered
// defaults beneath the stored values. A change that leaves the values as they
// are writes nothing, nor do changes undone before they were written. Otherwise the file is replaced atomically: at once, so a
// setting survives a crash the moment `set` returns, or, once writes are
// gathered on a scheduler, at the next turn of the event loop and then at most
// once per `kMinimumWriteInterval`, so that a stream of changes (a setting
// kept up to date while traffic flows) costs a replacement every few seconds,
// not one per change; a crash loses at most the changes of that interval.
// Values that change all the time and that the application rebuilds at start
// anyway are set with `setRebuildable`: they wait up to `kRebuildableDelay`
// for the next write. Whatever is left unwritten is written by `flush` (the
// application calls it at quit) and when the settings go. The temporary of a
// writer killed in mid-write is removed by the next open or write (under a
// lock on the settings folder that every writer takes).
//
// Threads: one thread at a time is the intended use; calls are serialised by a
// mutex all the same, and problem reports are made outside it. Gathered
// writes are made on the scheduler's main thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist/PropertyList.h"

namespace platform {

class Scheduler;

class Defaults {
  public:
    // Receives a one-line description of anything that went wrong with the
    // file (a corrupt file set aside, a failed write); the application hands
    // it to the log.
    using ProblemHandler = std::function<void(const std::string&)>;

    // With gathered writes: the shortest time between two replacements of
    // the file, and the longest a rebuildable value waits to be written.
    static constexpr std::chrono::seconds kMinimumWriteInterval{10};
    static constexpr std::chrono::seconds kRebuildableDelay{30};

    // The domain's file in the user's settings folder:
    // $XDG_CONFIG_HOME/pultaro, else ~/.config/pultaro.
    explicit Defaults(std::string domain, ProblemHandler onProblem = {});
    // The domain's file in `folder`, which is made when first written to.
    Defaults(std::string folder, std::string domain, ProblemHandler onProblem = {});
    // Settings that live in memory only and are never read from nor written
    // to disk; for tests of the subsystems that use settings.
    static Defaults inMemory();

    // Writes what gathered writes have not written yet.
    ~Defaults();

    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

    // The settings folder for the current user and environment.
    static std::string standardFolder();
    // Where the domain's file is; empty for settings in memory.
    const std::string& path() const { return path_; }

    // Values answered for keys that have no stored value; they are never
    // written. Later registrations replace earlier ones key by key.
    void registerDefaults(const plist::Dictionary& values);

    // The stored value, else the registered one, else nothing.
    std::optional<plist::Value> value(std::string_view key) const;
    // Whether the key has a value of its own, as distinct from a registered one.
    bool hasStoredValue(std::string_view key) const;

    // Typed reads, nothing when the key has no value or a value of another
    // type. `string` answers texts only, so a boolean is never taken for a
    // text. The others also convert as settings files written by hand need:
    // `boolean` takes numbers (non-zero is true; NaN is nothing) and the texts "YES", "NO",
    // "true", "false" in any case or an integer text; `integer` takes
    // booleans (0, 1), finite reals in range (truncated) and integer texts;
    // `real` takes integers, booleans and number texts.
    std::optional<std::string> string(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<double> real(std::string_view key) const;
    std::optional<plist::Array> array(std::string_view key) const;
    std::optional<plist::Dictionary> dictionary(std::string_view key) const;

    // Stores the value and writes the file (nothing when the key holds that
    // value already). Answers false, leaving everything as it was, when the
    // key or value holds what a settings file cannot carry (see
    // plist::checkWritable). When only writing fails the value is kept in
    // memory, the problem is reported, false is answered, and the next
    // successful write saves it. With gathered writes the answer is true once
    // the value is stored, and a failed write is only reported.
    bool set(std::string_view key, plist::Value value);
    // As `set`, for a value that changes often and can be rebuilt from other
    // records (a history's totals): with gathered writes it reaches the file
    // with the next write, at the latest kRebuildableDelay after its change.
    // Without a scheduler it is written at once, like any other.
    bool setRebuildable(std::string_view key, plist::Value value);
    // Removes the stored value (a registered one shows through again) and
    // writes the file; false when writing fails.
    bool remove(std::string_view key);

    // From now on changes are gathered: the first change after a quiet spell
    // is written at the next turn of the scheduler's event loop, later ones
    // together once kMinimumWriteInterval has passed since the last write
    // (rebuildable ones after kRebuildableDelay). A write asked for by
    // settings that have gone since is skipped.
    void gatherWritesOn(Scheduler& scheduler);
    // Gathered writes wait until releaseWrites() (the application holds the
    // settings its start sets until its window is on screen); a flush still
    // writes at once.
    void holdWrites();
    void releaseWrites();
    // Writes the changes not written yet, now; true when there were none or
    // they were written.
    bool flush();

  private:
    struct InMemory {};
    explicit Defaults(InMemory);

    void load(std::vector<std::string>& problems);
    void removeLeftoverTemporaries() const;
    bool save(std::vector<std::string>& problems);
    // After a change, under the mutex: writes it now, or tells the caller to
    // ask for a gathered write (`ask`, then askForWrite outside the mutex).
    struct WriteRequest {
        bool ask = false;
        std::chrono::milliseconds delay{0};
        std::uint64_t generation = 0;
    };
    bool saveChange(std::vector<std::string>& problems, bool rebuildable, WriteRequest& request);
    bool store(std::string_view key, plist::Value value, bool rebuildable);
    void askForWrite(const WriteRequest& request);
    bool flushAsked(std::uint64_t generation);
    void report(const std::vector<std::string>& problems) const;
    const plist::Value* lookup(std::string_view key) const;

    enum class Storage {
        Memory,    // never touches disk
        File,      // written through on every change
        Unusable,  // the file exists but could not be read or set aside:
                   // writing would destroy what it holds, so changes stay in memory
    };

    std::string folder_;
    std::string path_;
    ProblemHandler onProblem_;
    Storage storage_ = Storage::Memory;
    mutable std::mutex mutex_;
    plist::Dictionary stored_;
    plist::Dictionary registered_;
    bool unsaved_ = false;  // stored_ holds changes the file does not have
    std::optional<plist::Dictionary> onDisk_;  // what the file holds, when known
    Scheduler* scheduler_ = nullptr;  // set when writes are gathered
    using Instant = std::chrono::steady_clock::time_point;
    std::optional<Instant> writeDue_;   // when the gathered write waiting to run is due
    std::uint64_t writeGeneration_ = 0; // a waiting write of an older generation is void
    std::optional<Instant> lastWrite_;  // the last successful gathered write
    bool writesHeld_ = false;           // gathered writes wait for releaseWrites()
    // Lets a gathered write that outlives these settings see that they are gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace platform
