#pragma once
// Several files beneath one base folder replaced and removed as one change.
// Every new file is first written aside into a staging folder beneath the
// base (mode 0700, so nothing in it is ever readable by others) and synced;
// then a journal that names every step is put in place - the commit point -
// the new files are renamed over their targets, the files to remove go, and
// the journal goes. A writer that dies before the journal stands leaves the
// former files; one that dies after it leaves a change that the next writer
// completes from the journal (finishInterruptedSwitch). Either way, once that
// has run, no file of one change stands beside a file of another.
//
// Every writer of the files a switch touches takes one lock (the
// network-preferences store's) and finishes an interrupted switch under it
// before it reads them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomicfile/AtomicFile.h"

namespace atomicfile {

class FileSwitch {
  public:
    explicit FileSwitch(std::string base);

    const std::string& base() const { return base_; }

    // Puts `bytes` with `mode` at `path` (a file that holds them already,
    // with that mode and owner, is left alone); a later change of the same
    // path replaces an earlier one. The steps run in the order they were first
    // asked for. False for a path that does not lie beneath the base folder
    // (or names a folder on the way as "." or ".."), which is left out.
    bool replace(const std::string& path, std::string bytes, unsigned mode);
    bool remove(const std::string& path);
    bool empty() const { return steps_.empty(); }

    // Finishes an interrupted switch, then makes this one. `replaced` in the
    // result means the journal stood: the change is made, and when the
    // result is still a failure the next writer completes it. Without it the
    // files are as they were and nothing written aside is left.
    Result commit();
    bool committed() const { return committed_; }

  private:
    struct Step {
        std::string relative;  // beneath the base folder
        std::optional<std::string> bytes;  // none: remove the file
        unsigned mode = 0;
    };
    bool add(const std::string& path, std::optional<std::string> bytes, unsigned mode);

    std::string base_;
    std::vector<Step> steps_;
    bool committed_ = false;
};

// Completes the switch whose journal a writer left beneath `base`, or,
// without a journal, removes what it wrote aside (the files that may hold
// secrets, those no one else could read, first). A journal that can't be
// read as one is kept aside ("journal.damaged-<time>") and what was written
// aside removed. Answers a failure when a step of the journal can't be made:
// the journal then stays for the next writer.
Result finishInterruptedSwitch(const std::string& base);

// For tests only: a hook that sees every step of every switch of this
// process (a file written aside, the journal in place, a file renamed over
// its target or removed) and may make that step fail as if the step itself
// had failed, or abandon the switch there as a killed writer would. The
// steps of finishing an interrupted switch are shown too.
enum class SwitchStep { WrittenAside, Journaled, Renamed, Removed };
enum class SwitchHookAnswer { Continue, Fail, Abandon };
using SwitchHook = std::function<SwitchHookAnswer(SwitchStep step, const std::string& path)>;
void setSwitchHookForTests(SwitchHook hook);

}  // namespace atomicfile
