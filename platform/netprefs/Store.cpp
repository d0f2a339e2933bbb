/*
 * Carries the preferences content between memory and disk under a file lock. load and lock pass
 * what readStoreFile found through takeRead, which also records the file's signature. A writer's
 * usual order is lock, edit, commit, unlock. When commit has to take the lock itself, it compares
 * the recorded signature with the file first and refuses if someone else wrote in between.
 */
#include "platform/netprefs/Store.h"

#include <cerrno>
#include <cstring>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/atomicfile/FileSwitch.h"
#include "platform/netprefs/NetPrefsStatus.h"

namespace netprefs {

namespace {

// "/x/" and "/x" name one root; the files beneath it must be named one way.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // A root of "/" stays as it is, because the loop stops at one character.
    return path;
}

}  // namespace

// filePath_ is built from the trimmed root_ and lock_ from filePath_, so this relies on the order
// in which the class declares them. A root of "/x//" gives "/x/preferences.plist".
Store::Store(std::string root, std::string client)
    : root_(withoutTrailingSlashes(std::move(root))),
      client_(std::move(client)),
      filePath_(root_ + "/" + kStoreFileName),
      lock_(filePath_ + ".lock"),
      content_(defaultStoreContent()) {}

// Replaces content, signature, damage mark and error text together, whatever the status, so
// uncommitted edits are lost here. lock() calls it only while changed_ is false; load() doesn't
// ask.
std::int32_t Store::takeRead(StoreRead read) {
    content_ = std::move(read.content);
    readSignature_ = read.signature;
    readDamaged_ = read.status == kDamaged;
    changed_ = false;
    lastError_ = std::move(read.error);
    return read.status;
}

std::int32_t Store::load() { return takeRead(readStoreFile(filePath_)); }

std::int32_t Store::setDamagedAside() {
    std::string aside;
    if (int error = keepDamagedAside(filePath_, aside); error != 0) {
        lastError_ = "cannot set the damaged store aside: " + std::string(std::strerror(error));
        return kAccessError;
    }
    lastError_ += " (kept as " + aside + ")";
    // The path is free now, and an empty signature is what signatureOf answers for a missing file,
    // so a later comparison still holds.
    readSignature_ = {};
    readDamaged_ = false;
    return kDamaged;
}

std::int32_t Store::takeLock(std::chrono::milliseconds patience) {
    const int error = lock_.acquire(patience);
    if (error == 0) return kOK;
    if (error == EWOULDBLOCK) {
        lastError_ = lockPath() + ": held by another session";
        return kPrefsBusy;
    }
    lastError_ = lockPath() + ": " + std::strerror(error);
    return kAccessError;
}

// The lock, and the files as the last writer meant to leave them.
std::int32_t Store::takeLockAndFinishSwitch(bool wait) {
    // The lock file lies in the root, so the folder has to exist before the lock is taken.
    if (int error = atomicfile::makeFolders(root_); error != 0) {
        lastError_ = root_ + ": " + std::strerror(error);
        return kAccessError;
    }
    if (std::int32_t status = takeLock(wait ? lockPatience_ : std::chrono::milliseconds::zero());
        status != kOK) {
        return status;
    }
    // Done under the lock and before the file is read or its signature compared, since finishing a
    // switch can itself change the file.
    if (const auto finished = atomicfile::finishInterruptedSwitch(root_); !finished) {
        lock_.release();
        lastError_ = finished.message;
        return kAccessError;
    }
    return kOK;
}

std::int32_t Store::lock(bool wait) {
    if (lock_.held()) return kOK;
    if (std::int32_t status = takeLockAndFinishSwitch(wait); status != kOK) return status;
    // Edits made before the lock are kept only while the file is still the one they were based on;
    // reading it again would wipe them.
    if (changed_) {
        if (signatureOf(filePath_) != readSignature_) {
            lock_.release();
            lastError_ = filePath_ + " changed since it was read";
            return kStale;
        }
        return kOK;
    }
    const std::int32_t status = takeRead(readStoreFile(filePath_));
    if (status == kDamaged) return setDamagedAside();
    if (status != kOK) lock_.release();
    return status;
}

void Store::unlock() { lock_.release(); }

std::int32_t Store::commit() {
    atomicfile::FileSwitch nothingElse(root_);
    return commit(nothingElse);
}

std::int32_t Store::commit(atomicfile::FileSwitch& alongside) {
    if (auto problem = plist::checkWritable(content_); !problem.empty()) {
        lastError_ = "the store can't hold this content: " + problem;
        return kInvalidArgument;
    }
    // Remembers who took the lock: one taken here is released on return, one the caller held stays
    // held.
    const bool tookLock = !lock_.held();
    if (tookLock) {
        if (std::int32_t status = takeLockAndFinishSwitch(true); status != kOK) return status;
        if (signatureOf(filePath_) != readSignature_) {
            lock_.release();
            lastError_ = filePath_ + " changed since it was read";
            return kStale;
        }
    }
    std::int32_t status = kOK;
    // A damaged file read earlier without the lock is set aside before the
    // new content takes its place, never written over.
    if (readDamaged_) status = setDamagedAside() == kDamaged ? kOK : kAccessError;
    if (status == kOK) {
        // Temporaries a killed writer of single files left.
        atomicfile::removeLeftoverTemporaries(filePath_);
        // Last, so that whoever reads the new store finds the files it names.
        if (!alongside.replace(filePath_, plist::writeXml(content_), 0644)) {
            lastError_ = filePath_ + ": can't be written through the store's root";
            status = kInvalidArgument;
        }
    }
    if (status == kOK) {
        const auto switched = alongside.commit();
        if (!switched) {
            lastError_ = switched.message;
            status = kAccessError;
        }
        // Asked apart from the result, because a switch can report failure and still count as
        // made. The fresh signature lets the next commit without a re-read pass its comparison.
        if (alongside.committed()) {
            readSignature_ = signatureOf(filePath_);
            changed_ = false;
        }
    }
    if (tookLock) lock_.release();
    return status;
}

}  // namespace netprefs
