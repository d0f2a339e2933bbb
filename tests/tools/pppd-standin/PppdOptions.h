#pragma once
// The PPP daemon's options as the stand-in reads them: words as the daemon
// splits them (blanks, quotes, backslash escapes, comments), and the few
// options the stand-in acts on. Others are accepted and ignored.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pppd_standin {

struct PppdOptions {
    std::string device;         // the serial device's path
    std::optional<long> speed;
    std::string connect;        // the connect script, run by the shell
    std::string linkname;
    std::optional<int> unit;
    std::string logfile;
    std::string user;
    bool nodetach = false;
    bool defaultRoute = false;  // a default route through the link, when there is none yet
    bool usePeerDns = false;    // the peer's DNS servers handed to the hooks
    std::string ipparam;        // the hooks' sixth argument
    std::string ipUpScript;     // run when the link's IPv4 is up ...
    std::string ipDownScript;   // ... and when it goes down
};

// The words of an options text; none when a quote is left open.
std::optional<std::vector<std::string>> PppdSplitWords(const std::string& text);

// Reads an options file given by "file"; none when it can't be read.
using OptionsFileReader = std::function<std::optional<std::string>(const std::string& path)>;

// Applies the words in order; false with `error` set for an option that
// lacks its value, a bad number, an unreadable or too deeply nested file.
bool PppdApplyWords(const std::vector<std::string>& words, PppdOptions& options, const OptionsFileReader& read,
                    std::string& error, int depth = 0);

}  // namespace pppd_standin
