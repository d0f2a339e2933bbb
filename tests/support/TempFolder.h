/*
 * Ties a uniquely named directory to the life of one object: the constructor makes it, the
 * destructor deletes the tree, and the other methods build paths, list entries or move file
 * contents.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

class TempFolder {
  public:
    TempFolder() {
        // mkdtemp overwrites the six X's in place, so the pattern must be writable and holds the
        // real name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "pn-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may have taken away its own rights on the folder, which would stop the removal.
        // The error_code overloads keep a failure here from throwing out of the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string operator/(const std::string& name) const { return file(name); }

    // Names of the entries, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Takes a full path; a file that can't be opened reads as empty.
    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const std::string& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }

  private:
    std::string path_;
};
