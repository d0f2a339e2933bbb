#pragma once
// A fresh folder under the system's temporary folder, removed with the fixture.

#include <cstdlib>
#include <filesystem>
#include <string>

// In a namespace of its own: tests/support has a different TempFolder, and the
// platform suites are linked into one program.
namespace objectstore_test {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pn-objectstore-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace objectstore_test
