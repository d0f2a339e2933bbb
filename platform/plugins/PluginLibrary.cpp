/*
 * Finds the folder of the program's plugins and hands out entry points from the shared libraries
 * in it. pluginEntry() loads a library on first use, asks it for its build and compares that with
 * the program's own before looking up the wanted symbol. Accepted handles stay in a map shared by
 * all callers under one mutex, so later calls for the same path go straight to the symbol lookup.
 */
#include "platform/plugins/PluginLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/bundle/ResourcesFolder.h"

#ifndef PN_BUILD_PLUGINS_DIR
#error "PN_BUILD_PLUGINS_DIR names the build tree's plugin folder; the build defines it"
#endif
#ifndef PN_INSTALLED_PLUGINS_DIR
#error "PN_INSTALLED_PLUGINS_DIR names the installed plugin folder; the build defines it"
#endif
#ifndef PN_PLUGINS_FROM_PROGRAM_DIR
#error "PN_PLUGINS_FROM_PROGRAM_DIR names the plugin folder relative to the programs' folder; the build defines it"
#endif
#ifndef PN_PLUGIN_ABI
#error "PN_PLUGIN_ABI names the build the plugins must come from; the build defines it"
#endif

namespace platform {

namespace {

std::string runningProgramPath() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator and cuts a long path silently, so a result that fills all 4096
    // bytes may be incomplete and counts as a failure.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return {};
    return std::string(path, static_cast<size_t>(length));
}

bool isFolder(const std::string& path) {
    // stat follows links, so a link to a folder passes too.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string lastLoaderError() {
    // Reading dlerror() also clears it, so the message is fetched once and kept in a variable.
    const char* error = ::dlerror();
    return error ? error : "unknown error";
}

}  // namespace

std::string pluginsFolder() {
    // The same choice as the resources', over the plugins' candidates.
    return chooseResourcesFolder({std::getenv("PULTARO_PLUGINS"), runningProgramPath(), PN_PLUGINS_FROM_PROGRAM_DIR,
                                  PN_BUILD_PLUGINS_DIR, PN_INSTALLED_PLUGINS_DIR},
                                 isFolder);
}

void* pluginEntry(const std::string& folder, const std::string& file, const char* symbol, std::string& problem) {
    static std::mutex mutex;
    static std::map<std::string, void*> loaded;  // path -> handle, never closed
    const std::string path = folder + "/" + file;
    std::lock_guard lock(mutex);
    void* handle = nullptr;
    if (auto it = loaded.find(path); it != loaded.end()) {
        handle = it->second;
    } else {
        // Every symbol is resolved now, so a plugin that does not fit fails
        // here with the loader's message rather than later in a call.
        handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            problem = "the plugin " + path + " cannot be loaded: " + lastLoaderError();
            return nullptr;
        }
        using Abi = const char* (*)();
        const auto abi = reinterpret_cast<Abi>(::dlsym(handle, "pultaro_plugin_abi"));
        if (abi == nullptr || std::strcmp(abi(), PN_PLUGIN_ABI) != 0) {
            // The text is built before the library is closed, because the string abi() returns
            // lives in the plugin's own memory.
            problem = "the plugin " + path + " belongs to another build (" +
                      (abi ? std::string(abi()) : std::string("unknown")) + ", this program is " PN_PLUGIN_ABI ")";
            ::dlclose(handle);
            return nullptr;
        }
        // Recorded only after the build matched, so a handle found in the map needs no second
        // check.
        loaded.emplace(path, handle);
    }
    void* entry = ::dlsym(handle, symbol);
    if (entry == nullptr) problem = "the plugin " + path + " has no entry point " + symbol;
    return entry;
}

}  // namespace platform
