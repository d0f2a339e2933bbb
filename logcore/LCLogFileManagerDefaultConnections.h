#pragma once
// The connection log's files: "kovalog.txt", continued across launches, and at
// most one archived copy "kovalog.1.txt". When the logger archives the file
// (too big or too old), it becomes the archived copy, replacing the previous
// one, and a fresh "kovalog.txt" begins. So the log never grows without end.

#include <string>
#include <string_view>

#include "logcore/LCLogFileManagerDefault.h"

class LCLogFileManagerDefaultConnections : public LCLogFileManagerDefault {
  public:
    static constexpr std::string_view kFileName = "kovalog.txt";
    static constexpr std::string_view kArchivedFileName = "kovalog.1.txt";

    LCLogFileManagerDefaultConnections();  // the folder of this process
    explicit LCLogFileManagerDefaultConnections(std::string logsDirectory);

    bool isLogFile(std::string_view fileName) const override;
    // "kovalog.txt", made empty only when it does not exist yet.
    std::string createNewLogFile() override;
    // The archived copy is kept unless no archived file may be kept at all.
    void deleteOldLogFiles() override;

    void didArchiveLogFile(const std::string& path) override;
    void didRollAndArchiveLogFile(const std::string& path) override;

  private:
    void moveToArchive(const std::string& path);
};
