#pragma once
// An exclusive lock on a folder (flock on the folder itself), for writers of
// whole files that have no lock file of their own: while it is held no other
// process that takes it is in the middle of a write, so the temporaries a
// killed writer left can be removed safely. Held until destruction; a folder
// that can't be opened (missing, say), or whose lock another process still
// holds after `patience`, gives no lock and `held` says so.

#include <chrono>
#include <string>

namespace atomicfile {

class FolderLock {
  public:
    explicit FolderLock(const std::string& folder,
                        std::chrono::milliseconds patience = std::chrono::seconds(2));
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return held_; }

  private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace atomicfile
