// A stand-in for the helper tool: it runs the tool side of the transport as
// the real one does, then behaves as the request's "behaviour" asks, so that
// the client can be shown every way a tool can end.

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "sysconfig/PrivExecFrames.h"
#include "sysconfig/PrivExecHygiene.h"
#include "sysconfig/PrivExecPrivileges.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/PrivExecTool.h"
#include "sysconfig/RecordingAuthority.h"
#include "sysconfig/UnixIO.h"

extern char** environ;

namespace {

std::string textOf(const plist::Dictionary& request, const char* key) {
    auto found = request.find(key);
    return found == request.end() || !found->second.isString() ? std::string() : *found->second.asString();
}

std::int64_t numberOf(const plist::Dictionary& request, const char* key) {
    auto found = request.find(key);
    return found == request.end() ? 0 : found->second.asInteger().value_or(0);
}

std::int64_t softLimit(int resource) {
    rlimit limit{};
    ::getrlimit(resource, &limit);
    return limit.rlim_cur == RLIM_INFINITY ? -1 : static_cast<std::int64_t>(limit.rlim_cur);
}

// What the tool kept of the environment it was started in.
void report(plist::Dictionary& response) {
    std::int64_t variables = 0;
    for (char** each = environ; each != nullptr && *each != nullptr; ++each) ++variables;
    plist::Array open;
    for (int fd = 3; fd < 4096; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) open.emplace_back(fd);
    }
    const mode_t mask = ::umask(0);
    char cwd[PATH_MAX] = {};
    response = {{"environment", plist::Value(variables)},
                {"openDescriptors", plist::Value(std::move(open))},
                {"umask", plist::Value(static_cast<std::int64_t>(mask))},
                {"cwd", plist::Value(::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "")},
                {"dumpable", plist::Value(static_cast<std::int64_t>(::prctl(PR_GET_DUMPABLE)))},
                {"coreLimit", plist::Value(softLimit(RLIMIT_CORE))},
                {"fileSizeLimit", plist::Value(softLimit(RLIMIT_FSIZE))}};
}

// Two pipes whose read ends travel with the response, each holding one text.
void sendDescriptors(const plist::Dictionary& request, plist::Dictionary& response) {
    plist::Array fds;
    for (const char* key : {"first", "second"}) {
        int ends[2];
        if (::pipe(ends) != 0) std::_Exit(70);
        const std::string text = textOf(request, key);
        sysconfig::UnixIOWrite(ends[1], text.data(), text.size());
        ::close(ends[1]);
        fds.emplace_back(ends[0]);
    }
    response.insert_or_assign(sysconfig::kPrivExecFDsKey, plist::Value(std::move(fds)));
}

// A new file at `path` holding the group ids it was made with: real,
// effective, saved, and the number of supplementary groups.
void makeFileWithGroupIds(const std::string& path) {
    const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (made < 0) std::_Exit(72);
    gid_t real = 1, effective = 1, saved = 1;
    ::getresgid(&real, &effective, &saved);
    const std::string ids = std::to_string(real) + " " + std::to_string(effective) + " " +
                            std::to_string(saved) + " " + std::to_string(::getgroups(0, nullptr));
    sysconfig::UnixIOWrite(made, ids.data(), ids.size());
    ::close(made);
}

// As the real tool: a file made for the caller at "asCaller", then one made
// as root at "path", as the store's files are.
void makeFiles(const plist::Dictionary& request) {
    makeFileWithGroupIds(textOf(request, "asCaller"));
    if (sysconfig::PrivExecSetPrivilegedEUID() != 0) std::_Exit(71);
    makeFileWithGroupIds(textOf(request, "path"));
}

// Whether a run that answered ends with its caller's ids alone.
bool leftWithTheCallersIdsOnly() {
    uid_t r = 1, e = 1, s = 1;
    gid_t rg = 1, eg = 1, sg = 1;
    return ::getresuid(&r, &e, &s) == 0 && ::getresgid(&rg, &eg, &sg) == 0 && e == r && s == r && eg == rg &&
           sg == rg;
}

// Set by "answer-then-hang": the tool answers, then never exits.
bool hangAfterAnswering = false;

[[noreturn]] void hang() {
    for (;;) ::pause();
}

std::int32_t behave(const plist::Dictionary& request, plist::Dictionary& response) {
    const std::string behaviour = textOf(request, "behaviour");
    if (behaviour == "hang") hang();
    if (behaviour == "stop") ::raise(SIGSTOP);
    if (behaviour == "answer-then-hang") hangAfterAnswering = true;
    if (behaviour == "exit") std::_Exit(static_cast<int>(numberOf(request, "status")));
    if (behaviour == "signal") ::kill(::getpid(), SIGKILL);
    if (behaviour == "report") report(response);
    if (behaviour == "make-files") makeFiles(request);
    // As the real tool writes its progress and its errors; the last line
    // without its end of line.
    if (behaviour == "diagnose")
        std::fputs("INFO: cambiando al nuevo set 1\nERROR: nothing saved: 5\nCleanup OK\n ERROR: indented\n"
                   "ERROR: PPP daemon of A not started: 16",
                   stderr);
    if (behaviour == "descriptors") sendDescriptors(request, response);
    if (behaviour == "malformed-descriptor-list") {
        const plist::Dictionary bad{{sysconfig::kPrivExecErrorNumberKey, plist::Value(0)},
                                    {sysconfig::kPrivExecFDsKey, plist::Value("not a list")}};
        sysconfig::WriteDictionaryToDescriptor(bad, STDOUT_FILENO);
        std::_Exit(0);
    }
    return static_cast<std::int32_t>(numberOf(request, "result"));
}

}  // namespace

int main(int argc, char** argv) {
    if (sysconfig::PrivExecDestroyInheritedEnvironment() != 0) return 1;
    sysconfig::UnixIOIgnoreSIGPIPE();
    // Any caller may run the stand-in; the real tool's authority has tests of its own.
    sysconfig::RecordingAuthority anyone;
    const std::int32_t status = sysconfig::PrivExecVantrelMain(0, 1, behave, argc, argv, false, anyone);
    if (status == 0 && !leftWithTheCallersIdsOnly()) std::_Exit(73);
    if (hangAfterAnswering) hang();
    return sysconfig::PrivExecErrorToVantrelResult(status);
}
