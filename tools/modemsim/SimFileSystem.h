// The elementary files of the simulated SIM, addressed by their path from the master file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modemsim {

struct SimFile {
    enum class Structure { Transparent, LinearFixed };
    Structure structure = Structure::Transparent;
    std::string data;                  // transparent contents (raw bytes)
    std::vector<std::string> records;  // linear fixed records (raw bytes, equal lengths)
    bool needsPin = true;              // readable only once the PIN has been verified

    size_t size() const;
    size_t recordLength() const { return records.empty() ? 0 : records.front().size(); }
};

class SimFileSystem {
  public:
    // "7F20/6F46" or "3F00/7F20/6F46" (any case) to "3F00/7F20/6F46"; none when not four-digit hex ids.
    static std::optional<std::string> normalizePath(std::string_view path);

    void put(const std::string& normalizedPath, SimFile file);
    void remove(const std::string& normalizedPath);
    size_t size() const { return files_.size(); }
    SimFile* find(const std::string& normalizedPath);
    const SimFile* find(const std::string& normalizedPath) const;
    // True for the master file and every dedicated file that holds a file.
    bool isDirectory(const std::string& normalizedPath) const;
    // Path of the file with this identifier for restricted access, preferring the GSM directory,
    // then the telecom directory, then any other.
    std::optional<std::string> pathOfId(uint16_t id) const;

  private:
    std::map<std::string, SimFile> files_;
};

}  // namespace modemsim
