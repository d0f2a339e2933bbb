/*
 * Keeps a domain's settings in memory as stored values over registered ones, and mirrors the
 * stored ones to a property-list file. Construction loads the file; typed reads go through
 * lookup() and convert what they find. A change passes through store() or remove() to
 * saveChange(), which either calls save() at once or fills in a request that askForWrite() posts
 * to the scheduler after mutex_ is released; the posted callback comes back through flushAsked()
 * to flush(). unsaved_, writeDue_ and writeGeneration_ carry the state between these steps and are
 * guarded by mutex_.
 */
#include "platform/defaults/Defaults.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/atomicfile/FolderLock.h"
#include "platform/defaults/SettingsFile.h"
#include "platform/scheduler/Scheduler.h"

namespace platform {

namespace {

void checkDomain(const std::string& domain) {
    // The domain becomes a file name: a slash would lead into another folder and a NUL would cut
    // the path short. The explicit length 2 makes the NUL part of the searched set.
    if (domain.empty() || domain.front() == '.' ||
        domain.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
        throw std::invalid_argument("unusable settings domain '" + domain + "'");
    }
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Texts are converted without regard to the process locale, which a
// graphical application sets from the user's environment.
template <typename Number>
std::optional<Number> numberFromText(std::string_view text) {
    // from_chars accepts a minus sign but no plus sign, so a leading plus is dropped first.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    Number n{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be the number: "12" converts, while "12 " and "12abc" stop before the
    // end and give nothing, as does a number out of the type's range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

}  // namespace

std::string Defaults::standardFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and is to be ignored.
    if (config && config[0] == '/') return std::string(config) + "/pultaro";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home + "/.config/pultaro";
}

Defaults::Defaults(std::string domain, ProblemHandler onProblem)
    : Defaults(standardFolder(), std::move(domain), std::move(onProblem)) {}

Defaults::Defaults(std::string folder, std::string domain, ProblemHandler onProblem)
    : folder_(std::move(folder)), onProblem_(std::move(onProblem)), storage_(Storage::File) {
    // Throws before the disk is touched. storage_ starts as File, and load() lowers it to Unusable
    // when the file must be left alone.
    checkDomain(domain);
    path_ = folder_ + "/" + domain + ".plist";
    std::vector<std::string> problems;
    load(problems);
    report(problems);
}

// Leaves storage_ at Memory and path_ empty, so save() answers true without reaching the disk.
Defaults::Defaults(InMemory) {}

// Runs while the members still exist, so a failed write can still reach the problem handler.
// alive_ goes afterwards, and callbacks still waiting in the scheduler then do nothing.
Defaults::~Defaults() { flush(); }

Defaults Defaults::inMemory() { return Defaults(InMemory{}); }

void Defaults::removeLeftoverTemporaries() const {
    const atomicfile::FolderLock lock(folder_);
    // Without the lock, a temporary found here could be one that another process is writing, so
    // none is removed.
    if (lock.held()) atomicfile::removeLeftoverTemporaries(path_);
}

void Defaults::load(std::vector<std::string>& problems) {
    // A writer killed between writing its temporary and renaming it left
    // the temporary behind.
    removeLeftoverTemporaries();
    SettingsFile file = readSettingsFile(path_);
    switch (file.state) {
        // onDisk_ stays without a value, so the first save() writes the file even if stored_ is
        // empty again by then.
        case SettingsFile::State::Missing:
            return;
        case SettingsFile::State::Read:
            stored_ = std::move(file.values);
            onDisk_ = stored_;
            return;
        case SettingsFile::State::Unreadable:
            // From here on save() answers false without writing: a change still takes effect in
            // memory, but the caller is told that it was not saved.
            storage_ = Storage::Unusable;
            problems.push_back(file.problem + "; changes to these settings are kept in memory only");
            return;
        case SettingsFile::State::Corrupt:
            break;
    }
    // Keep the damaged file for inspection instead of overwriting it with the
    // next change.
    std::string error;
    // Once the damaged file is renamed its path is free, so storage_ can stay File and the next
    // change creates a new file.
    const std::string aside = setAside(path_, std::chrono::system_clock::now(), error);
    if (aside.empty()) {
        storage_ = Storage::Unusable;
        problems.push_back(file.problem + "; it could not be set aside (" + error +
                           "), so changes to these settings are kept in memory only");
    } else {
        problems.push_back(file.problem + "; set aside as " + aside + ", starting from empty settings");
    }
}

// Called with mutex_ held. Problems are collected instead of reported here, because a handler that
// read a setting would lock the same non-recursive mutex again.
bool Defaults::save(std::vector<std::string>& problems) {
    switch (storage_) {
        case Storage::Memory:
            return true;
        case Storage::Unusable:
            return false;
        case Storage::File:
            break;
    }
    // Changes that were undone before they were written (a value set and set
    // back) leave the file as it is.
    if (onDisk_ && *onDisk_ == stored_) {
        unsaved_ = false;
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        problems.push_back("cannot create the settings folder " + folder_ + ": " + ec.message());
        return false;
    }
    // Other processes that write these settings take the same lock, so no
    // temporary this removes is one being written.
    const atomicfile::FolderLock lock(folder_);
    if (lock.held()) atomicfile::removeLeftoverTemporaries(path_);
    // Mode 0600 keeps the settings private to the user. On failure unsaved_ stays true and onDisk_
    // keeps the earlier contents, so the next save() still sees a difference.
    if (std::string error = plist::writeXmlFile(path_, plist::Value(stored_), 0600); !error.empty()) {
        problems.push_back(error);
        return false;
    }
    unsaved_ = false;
    onDisk_ = stored_;
    return true;
}

// Called with mutex_ held; the caller posts the request after releasing it. With the last write at
// 100 s, a change at 103 s is due at 110 s and a rebuildable one at 133 s. If the rebuildable one
// came first, an ordinary change at 105 s finds 133 later than its own 110, and takes over with a
// new generation that voids the earlier request.
bool Defaults::saveChange(std::vector<std::string>& problems, bool rebuildable, WriteRequest& request) {
    unsaved_ = true;
    if (scheduler_ == nullptr || storage_ != Storage::File) return save(problems);
    const Instant now = scheduler_->clock().monotonicNow();
    Instant due = lastWrite_ ? std::max(now, *lastWrite_ + kMinimumWriteInterval) : now;
    if (rebuildable) due = std::max(due, now + std::chrono::duration_cast<Instant::duration>(kRebuildableDelay));
    // A write already waiting takes this change along when it comes soon enough.
    if (writeDue_ && *writeDue_ <= due) return true;
    writeDue_ = due;
    if (writesHeld_) return true;  // asked for at the release
    // Rounded up, since a delay cut to whole milliseconds would let the write run just before it
    // is due.
    request = {true, std::chrono::ceil<std::chrono::milliseconds>(due - now), ++writeGeneration_};
    return true;
}

void Defaults::askForWrite(const WriteRequest& request) {
    if (!request.ask) return;
    // The settings may be gone when the scheduler runs this, so alive_ is checked before `this` is
    // used.
    auto write = [this, alive = std::weak_ptr<char>(alive_), generation = request.generation] {
        if (alive.lock()) flushAsked(generation);
    };
    if (request.delay <= std::chrono::milliseconds::zero()) {
        scheduler_->soon(std::move(write));
    } else {
        scheduler_->after(request.delay, std::move(write));
    }
}

void Defaults::holdWrites() {
    std::lock_guard lock(mutex_);
    writesHeld_ = true;
}

void Defaults::releaseWrites() {
    WriteRequest request;
    {
        std::lock_guard lock(mutex_);
        // The exchange comes first so that the hold ends even when there is nothing to write. A
        // release without a hold stops here and posts no second request.
        if (!std::exchange(writesHeld_, false) || !unsaved_ || !writeDue_ || scheduler_ == nullptr) return;
        const Instant now = scheduler_->clock().monotonicNow();
        // A write that fell due during the hold gets no delay: due at 5 s and released at 9 s
        // gives max(5, 9) - 9 = 0.
        request = {true, std::chrono::ceil<std::chrono::milliseconds>(std::max(*writeDue_, now) - now),
                   ++writeGeneration_};
    }
    askForWrite(request);
}

// Keeps a pointer, so the scheduler must outlive these settings: the flush in the destructor may
// still read its clock.
void Defaults::gatherWritesOn(Scheduler& scheduler) {
    std::lock_guard lock(mutex_);
    scheduler_ = &scheduler;
}

bool Defaults::flushAsked(std::uint64_t generation) {
    {
        // An earlier write was asked for since, or a flush came first.
        std::lock_guard lock(mutex_);
        if (generation != writeGeneration_ || !writeDue_) return true;
    }
    return flush();
}

// Clearing writeDue_ and raising the generation voids any request still waiting. After a failure
// unsaved_ stays true with no write due, the state in which store() tries again even for an
// unchanged value.
bool Defaults::flush() {
    std::vector<std::string> problems;
    bool saved = true;
    {
        std::lock_guard lock(mutex_);
        writeDue_.reset();
        ++writeGeneration_;
        if (unsaved_) {
            saved = save(problems);
            if (saved && scheduler_ != nullptr) lastWrite_ = scheduler_->clock().monotonicNow();
        }
    }
    report(problems);
    return saved;
}

void Defaults::report(const std::vector<std::string>& problems) const {
    if (!onProblem_) return;
    for (const std::string& p : problems) onProblem_(p);
}

void Defaults::registerDefaults(const plist::Dictionary& values) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, v] : values) registered_.insert_or_assign(key, v);
}

// The pointer leads into the dictionaries, so it holds only while the caller keeps mutex_; the
// reads copy the value before they return.
const plist::Value* Defaults::lookup(std::string_view key) const {
    if (auto it = stored_.find(key); it != stored_.end()) return &it->second;
    if (auto it = registered_.find(key); it != registered_.end()) return &it->second;
    return nullptr;
}

std::optional<plist::Value> Defaults::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (const plist::Value* v = lookup(key)) return *v;
    return std::nullopt;
}

bool Defaults::hasStoredValue(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return stored_.find(key) != stored_.end();
}

std::optional<std::string> Defaults::string(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const plist::Value* v = lookup(key);
    if (const std::string* s = v ? v->asString() : nullptr) return *s;
    return std::nullopt;
}

std::optional<std::int64_t> Defaults::integer(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const plist::Value* v = lookup(key);
    if (!v) return std::nullopt;
    if (auto i = v->asInteger()) return i;
    if (auto b = v->asBoolean()) return *b ? 1 : 0;
    if (v->type() == plist::Value::Type::Real) {
        // Only reals whose truncation fits: converting others is undefined.
        const double r = *v->asReal();
        // -2^63 is itself an int64 but 2^63 is one past the largest, hence >= below and < above.
        // 2.9 gives 2 and -2.9 gives -2.
        if (std::isfinite(r) && r >= -0x1p63 && r < 0x1p63) return static_cast<std::int64_t>(r);
        return std::nullopt;
    }
    if (const std::string* s = v->asString()) return numberFromText<std::int64_t>(*s);
    return std::nullopt;
}

std::optional<bool> Defaults::boolean(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const plist::Value* v = lookup(key);
    if (!v) return std::nullopt;
    if (auto b = v->asBoolean()) return b;
    // NaN compares unequal to 0 and would otherwise read as true.
    if (auto r = v->asReal()) return std::isnan(*r) ? std::nullopt : std::optional<bool>(*r != 0);
    if (const std::string* s = v->asString()) {
        if (equalsIgnoringCase(*s, "yes") || equalsIgnoringCase(*s, "true")) return true;
        if (equalsIgnoringCase(*s, "no") || equalsIgnoringCase(*s, "false")) return false;
        // "0" is false and "2" is true; "1.0" and "on" are not integer texts and give nothing.
        if (auto i = numberFromText<std::int64_t>(*s)) return *i != 0;
    }
    return std::nullopt;
}

std::optional<double> Defaults::real(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const plist::Value* v = lookup(key);
    if (!v) return std::nullopt;
    if (auto r = v->asReal()) return r;
    if (auto b = v->asBoolean()) return *b ? 1.0 : 0.0;
    if (const std::string* s = v->asString()) return numberFromText<double>(*s);
    return std::nullopt;
}

std::optional<plist::Array> Defaults::array(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const plist::Value* v = lookup(key);
    if (const plist::Array* a = v ? v->asArray() : nullptr) return *a;
    return std::nullopt;
}

std::optional<plist::Dictionary> Defaults::dictionary(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const plist::Value* v = lookup(key);
    if (const plist::Dictionary* d = v ? v->asDictionary() : nullptr) return *d;
    return std::nullopt;
}

bool Defaults::set(std::string_view key, plist::Value value) { return store(key, std::move(value), false); }

bool Defaults::setRebuildable(std::string_view key, plist::Value value) {
    return store(key, std::move(value), true);
}

bool Defaults::store(std::string_view key, plist::Value value, bool rebuildable) {
    // Checked where it will stand in the file, one level below the root, so
    // that the nesting limit counts the same way it will when read back.
    plist::Value entry(plist::Dictionary{});
    entry.set(key, std::move(value));
    if (std::string problem = plist::checkWritable(entry); !problem.empty()) {
        report({"setting refused, it holds what a settings file cannot carry: " + problem});
        return false;
    }
    // Refers to the value inside `entry`, which was moved there; it is moved on into stored_ only
    // when it differs.
    plist::Value& checked = entry.asDictionary()->begin()->second;
    std::vector<std::string> problems;
    bool saved = true;
    WriteRequest request;
    {
        std::lock_guard lock(mutex_);
        // A value set again (many are, at every start) leaves the file as it
        // is; changes whose write failed are tried again all the same.
        const auto it = stored_.find(key);
        const bool same = it != stored_.end() && it->second == checked;
        if (!same) stored_.insert_or_assign(std::string(key), std::move(checked));
        // Unsaved changes with no write due mean that an earlier write failed. With Unusable
        // storage that state lasts after the first change, so setting even an equal value again
        // answers false.
        if (!same || (unsaved_ && !writeDue_)) saved = saveChange(problems, rebuildable, request);
    }
    askForWrite(request);
    report(problems);
    return saved;
}

// Removing a key that has no stored value answers true and does not retry an earlier failed write.
bool Defaults::remove(std::string_view key) {
    std::vector<std::string> problems;
    bool saved = true;
    WriteRequest request;
    {
        std::lock_guard lock(mutex_);
        if (auto it = stored_.find(key); it != stored_.end()) {
            stored_.erase(it);
            saved = saveChange(problems, false, request);
        }
    }
    askForWrite(request);
    report(problems);
    return saved;
}

}  // namespace platform
