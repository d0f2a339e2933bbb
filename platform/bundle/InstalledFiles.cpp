/*
 * Finds installed files by their place relative to the running program. runningProgramPath reads
 * the program's path from the kernel, besideProgram joins a relative path to its folder, and the
 * callers check the result on disk. An empty string means no answer, and besideProgram turns an
 * empty program path into an empty result, so a failed lookup carries through to the callers'
 * checks.
 */
#include "platform/bundle/InstalledFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#ifndef PN_RESOURCES_FROM_PROGRAM_DIR
#error "PN_RESOURCES_FROM_PROGRAM_DIR names the installed resources relative to the programs' folder; the build defines it"
#endif
#ifndef PN_INSTALL_PREFERENCES_FROM_PROGRAM_DIR
#error "PN_INSTALL_PREFERENCES_FROM_PROGRAM_DIR names the installation file relative to the programs' folder; the build defines it"
#endif
#ifndef PN_LIBRARIES_FROM_PROGRAM_DIR
#error "PN_LIBRARIES_FROM_PROGRAM_DIR names the private libraries' folder relative to the programs' folder; the build defines it"
#endif
#ifndef PN_INSTALLED_LIBRARIES_DIR
#error "PN_INSTALLED_LIBRARIES_DIR names the private libraries' folder; the build defines it"
#endif

namespace platform {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string runningProgramPath() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink neither terminates the text nor reports that it cut it, so a result filling all
    // 4096 bytes may be incomplete and is dropped.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return {};
    return std::string(path, static_cast<size_t>(length));
}

std::string besideProgram(const std::string& programPath, const std::string& relative) {
    const std::string::size_type slash = programPath.rfind('/');
    // For "/opt/app/bin/tool" and "../share/", the folder "/opt/app/bin/" is kept, the joined path
    // normalizes to "/opt/app/share/", and the loop below drops the final slash.
    if (!programPath.starts_with('/') || slash == std::string::npos || relative.empty()) return {};
    // The program's path has its links resolved, so ".." steps out of the
    // real folder.
    std::string path =
        std::filesystem::path(programPath.substr(0, slash + 1) + relative).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string installedProgramPath() {
    const std::string program = runningProgramPath();
    const std::string resources = besideProgram(program, PN_RESOURCES_FROM_PROGRAM_DIR);
    return !resources.empty() && isDirectory(resources) ? program : std::string();
}

// An absolute path from the environment wins without a look at the disk, then the file beside the
// program if isFile accepts it. The last fallback isn't checked either, so a returned path may
// name no file.
std::string chooseInstallPreferencesFile(const InstallPreferencesCandidates& candidates,
                                         const std::function<bool(const std::string&)>& isFile) {
    // A relative path would depend on the working folder.
    if (candidates.fromEnvironment != nullptr && candidates.fromEnvironment[0] == '/')
        return candidates.fromEnvironment;
    const std::string beside = besideProgram(candidates.programPath, candidates.fromProgramFolder);
    if (!beside.empty() && isFile(beside)) return beside;
    return kSystemInstallPreferences;
}

std::string installPreferencesFile() {
    return chooseInstallPreferencesFile(
        {std::getenv("PULTARO_INSTALL_PREFERENCES"), runningProgramPath(), PN_INSTALL_PREFERENCES_FROM_PROGRAM_DIR},
        isRegularFile);
}

std::string installedLibraryBesideProgram(const std::string& name) {
    const std::string beside = besideProgram(runningProgramPath(), std::string(PN_LIBRARIES_FROM_PROGRAM_DIR) + "/" + name);
    // Unlike installedLibrary, which only builds a path in the fixed folder, this answers empty
    // unless the file is there.
    return !beside.empty() && isRegularFile(beside) ? beside : std::string();
}

std::string installedLibrary(const std::string& name) { return std::string(PN_INSTALLED_LIBRARIES_DIR) + "/" + name; }

}  // namespace platform
