#pragma once
// Setting a damaged file aside: it is renamed beside itself so that nothing is
// ever written over it, and no file set aside earlier is ever replaced.

#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>

namespace atomicfile {

struct AsideResult {
    // The errno of the failure; 0 when the file was set aside.
    int error = 0;
    // The file's new name when it was set aside.
    std::string path;
    // What failed, naming the file; empty when nothing did.
    std::string message;

    explicit operator bool() const { return error == 0; }
};

// Renames `path` to "<path>.<tag>-<UTC time as YYYYMMDDTHHMMSSZ>", with "-2",
// "-3"... appended when that name is taken. The rename never replaces an
// existing file (renameat2 with RENAME_NOREPLACE, or a hard link and an
// unlink where the file system lacks it). A symbolic link is moved itself.
AsideResult setAside(const std::string& path, std::string_view tag,
                     std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// As setAside, with the files that belong to `path` and are named after it
// ("<path><suffix>", such as a store's "-wal" and "-shm"): each one present
// goes along as "<new name><suffix>", so that they stay together. A companion
// that cannot be moved is reported, with `path` the file's new name.
AsideResult setAsideWithCompanions(const std::string& path, std::string_view tag,
                                   std::initializer_list<std::string_view> suffixes,
                                   std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace atomicfile
