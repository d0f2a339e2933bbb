#include "platform/atomicfile/FileSwitch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string_view>

#include "platform/atomicfile/FileSteps.h"
#include "platform/atomicfile/SetAside.h"
#include "platform/atomicfile/WholeFileRead.h"

namespace atomicfile {

namespace {

using steps::folderOf;
using steps::syncFolder;

constexpr std::string_view kStagingName = ".switch";
constexpr const char* kJournalName = "journal";
constexpr std::string_view kDamagedJournalPrefix = "journal.damaged-";
constexpr std::string_view kJournalHeader = "file-switch 1";
constexpr std::string_view kJournalEnd = "end";
// A journal names a few dozen files; a larger one is not one we wrote.
constexpr std::size_t kMaxJournalBytes = std::size_t{1} << 20;

SwitchHook& installedHook() {
    static SwitchHook hook;
    return hook;
}

SwitchHookAnswer ask(SwitchStep step, const std::string& path) {
    const SwitchHook& hook = installedHook();
    return hook ? hook(step, path) : SwitchHookAnswer::Continue;
}

Result failed(int error, const std::string& what) {
    return {error, false, "cannot " + what + ": " + std::strerror(error)};
}

Result abandoned(bool replaced) { return {ECANCELED, replaced, "the switch was abandoned"}; }

std::string stagingOf(const std::string& base) { return base + "/" + std::string(kStagingName); }

// A path beneath the base folder that can't climb out of it.
bool isSafeRelative(std::string_view relative) {
    if (relative.empty() || relative.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos)
        return false;
    for (std::size_t start = 0;;) {
        const auto slash = relative.find('/', start);
        const std::string_view part = relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

bool isDecimal(std::string_view text) {
    return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// One step as the journal names it: the file written aside under `staged`
// renamed over `relative`, or, when `staged` is empty, `relative` removed.
struct JournalStep {
    std::string staged;
    std::string relative;
};

std::string journalText(const std::vector<JournalStep>& journal) {
    std::string text = std::string(kJournalHeader) + "\n";
    for (const auto& step : journal) {
        text += step.staged.empty() ? "remove " + step.relative : "replace " + step.staged + " " + step.relative;
        text += "\n";
    }
    return text + std::string(kJournalEnd) + "\n";
}

// The steps of a journal; false unless it is whole and every step is sound.
bool parseJournal(std::string_view text, std::vector<JournalStep>& journal) {
    journal.clear();
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) return false;
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (lines.size() < 2 || lines.front() != kJournalHeader || lines.back() != kJournalEnd) return false;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::string_view line = lines[i];
        JournalStep step;
        if (line.starts_with("remove ")) {
            line.remove_prefix(7);
        } else if (line.starts_with("replace ")) {
            line.remove_prefix(8);
            const auto blank = line.find(' ');
            if (blank == std::string_view::npos || !isDecimal(line.substr(0, blank))) return false;
            step.staged = line.substr(0, blank);
            line.remove_prefix(blank + 1);
        } else {
            return false;
        }
        if (!isSafeRelative(line)) return false;
        step.relative = line;
        journal.push_back(std::move(step));
    }
    return true;
}

// Removes what was written aside: first the files no one but their owner
// may read (those that can hold secrets), then the rest, keeping a damaged
// journal set aside. The staging folder goes when it is empty.
void removeWrittenAside(int staging, const std::string& stagingPath) {
    bool removed = false;
    for (const bool privateOnes : {true, false}) {
        const int listed = ::dup(staging);
        DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
        if (dir == nullptr) {
            if (listed >= 0) ::close(listed);
            continue;
        }
        ::rewinddir(dir);  // the copy shares the position the last pass left
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == ".." || name.starts_with(kDamagedJournalPrefix)) continue;
            struct stat st {};
            if (::fstatat(staging, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (((st.st_mode & 077) == 0) == privateOnes && ::unlinkat(staging, entry->d_name, 0) == 0)
                removed = true;
        }
        ::closedir(dir);
    }
    if (removed) syncFolder(staging);
    ::rmdir(stagingPath.c_str());
}

// Renames each file written aside over its target and removes the files to
// remove. When finishing an interrupted switch, a file no longer aside was
// renamed before the writer stopped. Every folder touched is synced.
Result runSteps(const std::string& base, int staging, const std::vector<JournalStep>& journal, bool finishing) {
    std::set<std::string> folders;
    for (const auto& step : journal) {
        const std::string target = base + "/" + step.relative;
        folders.insert(folderOf(target));
        SwitchStep done = SwitchStep::Removed;
        if (step.staged.empty()) {
            if (::unlink(target.c_str()) != 0 && errno != ENOENT) return failed(errno, "remove " + target);
        } else {
            struct stat st {};
            if (finishing && ::fstatat(staging, step.staged.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT) continue;
                return failed(errno, "find the new " + target);
            }
            if (finishing) makeFolders(folderOf(target));
            if (::renameat(staging, step.staged.c_str(), AT_FDCWD, target.c_str()) != 0)
                return failed(errno, "rename the new " + target + " into place");
            done = SwitchStep::Renamed;
        }
        switch (ask(done, target)) {
            case SwitchHookAnswer::Continue:
                break;
            case SwitchHookAnswer::Fail:
                return failed(EIO, "switch " + target);
            case SwitchHookAnswer::Abandon:
                return abandoned(true);
        }
    }
    for (const auto& folder : folders) {
        if (const int error = syncFolder(folder); error != 0 && error != ENOENT)
            return failed(error, "sync " + folder);
    }
    return {};
}

// Removes the journal of a switch whose steps are all made - durably, before
// anything else written aside goes, so that no journal could come back
// naming files that are gone - and then the rest.
Result closeJournal(int staging, const std::string& stagingPath) {
    if (::unlinkat(staging, kJournalName, 0) != 0 && errno != ENOENT)
        return failed(errno, "remove the journal in " + stagingPath);
    if (const int error = syncFolder(staging); error != 0) return failed(error, "sync " + stagingPath);
    removeWrittenAside(staging, stagingPath);
    return {};
}

// Makes the target's folder and checks that a rename can reach the target:
// the same file system as the staging folder, and no folder in its place.
Result checkTarget(const std::string& target, bool replacing, dev_t stagingDevice) {
    const std::string folder = folderOf(target);
    if (replacing) {
        if (const int error = makeFolders(folder); error != 0) return failed(error, "make " + folder);
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0) return failed(errno, "look at " + folder);
        if (st.st_dev != stagingDevice) return failed(EXDEV, "switch files in " + folder);
    }
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return failed(EISDIR, "replace " + target);
    return {};
}

// Whether `target` is a regular file of ours that holds `bytes` with `mode`
// already: the switch leaves it alone.
bool holdsAlready(const std::string& target, const std::string& bytes, unsigned mode) {
    const Descriptor file(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_mode & 07777) != (mode & 07777) || st.st_uid != ::geteuid() ||
        static_cast<std::size_t>(st.st_size) != bytes.size()) {
        return false;
    }
    std::string held;
    return readToEnd(file.get(), held, bytes.size()) == 0 && held == bytes;
}

Result writeAside(int staging, const std::string& name, const std::string& bytes, unsigned mode,
                  const std::string& target) {
    // Created readable by its owner only; the folder keeps everyone else out
    // whatever mode the file gets for its target.
    const int fd = ::openat(staging, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return failed(errno, "write " + target + " aside");
    const char* step = "";
    if (const int error = steps::fillAndClose(fd, bytes, mode, step); error != 0)
        return failed(error, std::string(step) + " the new " + target);
    return {};
}

}  // namespace

FileSwitch::FileSwitch(std::string base) : base_(std::move(base)) {
    while (base_.size() > 1 && base_.back() == '/') base_.pop_back();
}

bool FileSwitch::replace(const std::string& path, std::string bytes, unsigned mode) {
    return add(path, std::move(bytes), mode);
}

bool FileSwitch::remove(const std::string& path) { return add(path, std::nullopt, 0); }

bool FileSwitch::add(const std::string& path, std::optional<std::string> bytes, unsigned mode) {
    const std::string prefix = base_ == "/" ? base_ : base_ + "/";
    if (!path.starts_with(prefix)) return false;
    const std::string relative = path.substr(prefix.size());
    const std::string staging(kStagingName);
    if (!isSafeRelative(relative) || relative == staging || relative.starts_with(staging + "/")) return false;
    for (auto& step : steps_) {
        if (step.relative == relative) {
            step.bytes = std::move(bytes);
            step.mode = mode;
            return true;
        }
    }
    steps_.push_back({relative, std::move(bytes), mode});
    return true;
}

Result FileSwitch::commit() {
    committed_ = false;
    if (Result finished = finishInterruptedSwitch(base_); !finished) return finished;
    if (steps_.empty()) return {};
    const std::string stagingPath = stagingOf(base_);
    if (::mkdir(stagingPath.c_str(), 0700) != 0 && errno != EEXIST) return failed(errno, "make " + stagingPath);
    const Descriptor staging(::open(stagingPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (staging.get() < 0) return failed(errno, "open " + stagingPath);
    const auto rollBack = [&](Result result) {
        removeWrittenAside(staging.get(), stagingPath);
        return result;
    };
    struct stat folder {};
    if (::fstat(staging.get(), &folder) != 0) return rollBack(failed(errno, "look at " + stagingPath));
    if (::fchmod(staging.get(), 0700) != 0) return rollBack(failed(errno, "close " + stagingPath + " to others"));

    std::vector<JournalStep> journal;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const Step& step = steps_[i];
        const std::string target = base_ + "/" + step.relative;
        if (Result checked = checkTarget(target, step.bytes.has_value(), folder.st_dev); !checked)
            return rollBack(checked);
        if (!step.bytes) {
            journal.push_back({{}, step.relative});
            continue;
        }
        if (holdsAlready(target, *step.bytes, step.mode)) continue;
        const std::string staged = std::to_string(i);
        if (Result written = writeAside(staging.get(), staged, *step.bytes, step.mode, target); !written)
            return rollBack(written);
        journal.push_back({staged, step.relative});
        switch (ask(SwitchStep::WrittenAside, target)) {
            case SwitchHookAnswer::Continue:
                break;
            case SwitchHookAnswer::Fail:
                return rollBack(failed(EIO, "write " + target + " aside"));
            case SwitchHookAnswer::Abandon:
                return abandoned(false);
        }
    }
    if (const int error = syncFolder(staging.get()); error != 0)
        return rollBack(failed(error, "sync " + stagingPath));

    // The commit point: once the journal stands, the change is made.
    const std::string journalPath = stagingPath + "/" + kJournalName;
    Result journaled = replaceFile(journalPath, journalText(journal), 0600);
    const SwitchHookAnswer answer = journaled ? ask(SwitchStep::Journaled, journalPath) : SwitchHookAnswer::Continue;
    if (answer == SwitchHookAnswer::Abandon) {
        committed_ = true;
        return abandoned(true);
    }
    if (answer == SwitchHookAnswer::Fail) journaled = {EIO, true, "cannot write " + journalPath + ": " + std::strerror(EIO)};
    if (!journaled) {
        // A journal that stands although its writing failed (its folder could
        // not be synced) is taken back, durably, before anything it names
        // goes; when it can't be, the change goes on.
        const bool takenBack =
            !journaled.replaced ||
            ((::unlinkat(staging.get(), kJournalName, 0) == 0 || errno == ENOENT) && syncFolder(staging.get()) == 0);
        if (takenBack) return rollBack(journaled);
    }
    committed_ = true;
    Result result = runSteps(base_, staging.get(), journal, false);
    if (result) result = closeJournal(staging.get(), stagingPath);
    result.replaced = true;
    return result;
}

Result finishInterruptedSwitch(const std::string& base) {
    const std::string stagingPath = stagingOf(base);
    const Descriptor staging(::open(stagingPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (staging.get() < 0) return errno == ENOENT ? Result{} : failed(errno, "open " + stagingPath);
    const Descriptor file(::openat(staging.get(), kJournalName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0 && errno == ENOENT) {
        // The writer stopped before its commit point: the files are as they were.
        removeWrittenAside(staging.get(), stagingPath);
        return {};
    }
    std::string text;
    std::vector<JournalStep> journal;
    struct stat st {};
    bool sound = file.get() >= 0 && ::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode);
    if (sound) {
        if (const int error = readToEnd(file.get(), text, kMaxJournalBytes); error != 0 && error != EFBIG)
            return failed(error, "read the journal in " + stagingPath);
        sound = parseJournal(text, journal);
    }
    if (!sound) {
        const AsideResult aside = setAside(stagingPath + "/" + kJournalName, "damaged");
        if (!aside) return failed(aside.error, "set the damaged journal in " + stagingPath + " aside");
        removeWrittenAside(staging.get(), stagingPath);
        return {0, false, "kept the damaged journal of an interrupted switch as " + aside.path};
    }
    if (Result result = runSteps(base, staging.get(), journal, true); !result) return result;
    return closeJournal(staging.get(), stagingPath);
}

void setSwitchHookForTests(SwitchHook hook) { installedHook() = std::move(hook); }

}  // namespace atomicfile
