// The VXCFG_ family: config.ini and its kin, read from and written to the
// working directory.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "Sorvik/Internal.h"
#include "Sorvik/SDKSource/Public/IniText.h"
#include "platform/atomicfile/AtomicFile.h"

namespace {

// A broken precondition: reported as the library always has, then refused.
bool failed(unsigned line, const char* condition) {
    std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", "CommonConfig", line, condition);
    return false;
}
// A macro, so that the message carries the condition's text and the line of the check itself. It
// yields a bool, which lets checks be chained with && and ||.
#define VXCFG_CHECK(condition) ((condition) ? true : failed(__LINE__, #condition))

// The name is joined to the working directory even if it starts with a slash, so a change of
// directory changes which file is meant.
std::string pathOf(const char* file) {
    char folder[4096];
    if (::getcwd(folder, sizeof folder) == nullptr) return {};
    return std::string(folder) + "/" + file;
}

// The file's text; none when it is missing or too large to be ours.
std::optional<std::string> _VXCFG_LoadFile(const char* file, bool* missing = nullptr) {
    if (missing) *missing = false;
    const int fd = ::open(pathOf(file).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Lets a writer tell a file that isn't there yet, which it may create, from one that
        // exists but can't be opened.
        if (missing) *missing = errno == ENOENT;
        return std::nullopt;
    }
    std::string text;
    char buffer[1024];
    bool tooLarge = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        // Tested after each block, so no more than 1024 bytes beyond the limit are held. A file of
        // exactly the limit is accepted.
        if (text.size() > sorvik::ini::kMaxFileSize) {
            tooLarge = true;
            break;
        }
    }
    ::close(fd);
    if (tooLarge) {
        failed(__LINE__, "i < MAX_FILE_SIZE");
        return std::nullopt;
    }
    return text;
}

// Stops at the first broken condition, so one message is printed. The null tests come before
// strlen, which must not get a null pointer.
bool validNames(const char* section, const char* key, const char* file) {
    return VXCFG_CHECK(file != NULL) && VXCFG_CHECK(section != NULL && strlen((const char *)section)) &&
           VXCFG_CHECK(key != NULL && strlen((const char *)key));
}

}  // namespace

extern "C" {

// Returns 1 when the key was found, even if its value was cut: with a size of 5, "internet" is
// stored as "inte" and a terminator. On 0 the caller's buffer is untouched.
int VXCFG_ReadString(const char* section, const char* key, char* value, int size, const char* file) {
    if (!validNames(section, key, file) || !VXCFG_CHECK(value != NULL) || !VXCFG_CHECK(size > 0)) return 0;
    const std::optional<std::string> text = _VXCFG_LoadFile(file);
    if (!text) return 0;
    const std::optional<std::string> found = sorvik::ini::findValue(*text, section, key);
    if (!found) return 0;
    const std::size_t length = std::min(found->size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(value, found->data(), length);
    value[length] = '\0';
    return 1;
}

// The default stands in for a key that can't be read, not for a bad number: a value of "abc" is
// found and gives 0.
int VXCFG_ReadInt(const char* section, const char* key, int defaultValue, const char* file) {
    char value[32];
    if (!VXCFG_ReadString(section, key, value, sizeof value, file)) return defaultValue;
    return std::atoi(value);
}

// The buffer must hold 64 * count bytes, one slot of 64 for each name, so the third name starts at
// byte 128. Names beyond count are left out, and a count of 0 or less returns 0 without a message.
int VXCFG_ReadSectionNames(char* buffer, int count, const char* file) {
    if (!VXCFG_CHECK(file != NULL) || !VXCFG_CHECK(buffer != NULL) || count <= 0) return 0;
    const std::optional<std::string> text = _VXCFG_LoadFile(file);
    if (!text) return 0;
    int stored = 0;
    for (const std::string& name : sorvik::ini::sectionNames(*text)) {
        if (stored == count) break;
        dc_strlcpy(buffer + 64 * stored, name.c_str(), 64);
        ++stored;
    }
    return stored;
}

// Loads the whole text, changes one value in memory and replaces the file with the result.
int VXCFG_WriteString(const char* section, const char* key, const char* value, const char* file) {
    if (!validNames(section, key, file) || !VXCFG_CHECK(value != NULL)) return 0;
    if (!sorvik::ini::writable(section, key, value)) return 0;
    bool missing = false;
    std::optional<std::string> text = _VXCFG_LoadFile(file, &missing);
    // A missing file starts as empty text. One that exists but was refused must not, or its
    // contents would be replaced by this single key.
    if (!text && !missing) return 0;
    const std::string updated = sorvik::ini::withValue(text.value_or(std::string()), section, key, value);
    // Keeps the file within the limit that _VXCFG_LoadFile accepts; a larger one could no longer
    // be read back.
    if (updated.size() > sorvik::ini::kMaxFileSize) return 0;
    const std::string path = pathOf(file);
    struct stat info {};
    // An existing file keeps its permission bits, including set-id and sticky; a new one gets
    // 0644.
    const unsigned mode = ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    return atomicfile::replaceFile(path, updated, mode) ? 1 : 0;
}

}
