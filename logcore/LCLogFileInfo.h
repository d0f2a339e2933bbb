#pragma once
// Facts about one log file, read from the file system on first use and cached,
// and its "archived" mark: an extended attribute, or a hidden marker file
// beside it where the file system refuses extended attributes.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class LCLogFileInfo {
  public:
    using Date = std::chrono::system_clock::time_point;
    static constexpr const char* kArchivedAttribute = "user.logcore.log.archived";

    // Failures of renaming and marking are logged unless `reportsFailures` is false.
    explicit LCLogFileInfo(std::string filePath, bool reportsFailures = true);
    virtual ~LCLogFileInfo() = default;

    const std::string& filePath() const { return filePath_; }
    const std::string& fileName();
    // Linux keeps no creation date on every file system: this is the birth time
    // where statx reports one, else the modification time.
    Date creationDate();
    Date modificationDate();
    std::uint64_t fileSize();  // a cached size is reused only while it is non-zero
    double age();              // seconds from creationDate to the logging thread's wallNow

    bool isArchived();
    // Answers whether the mark is now as asked; a mark that cannot be set is
    // logged (when failures are reported).
    bool setIsArchived(bool archived);

    void reset();  // forgets name and dates; the size stays
    void renameFile(const std::string& newName);
    // Removes the file and its marker.
    void removeFile();

    // Virtual so that tests can stand in for a file system without extended
    // attributes. The add and remove operations answer 0 or the errno of the failure.
    virtual bool hasExtendedAttributeWithName(const std::string& name);
    virtual int addExtendedAttributeWithName(const std::string& name);
    virtual int removeExtendedAttributeWithName(const std::string& name);

    bool operator==(const LCLogFileInfo& other) const { return filePath_ == other.filePath_; }

    // Path of the hidden file that stands for the mark beside `filePath`.
    static std::string archivedMarkerPath(const std::string& filePath);

  private:
    void readAttributes();

    std::string filePath_;
    bool reportsFailures_;
    std::optional<std::string> fileName_;
    bool attributesRead_ = false;
    Date creationDate_{};
    Date modificationDate_{};
    std::uint64_t fileSize_ = 0;
};
