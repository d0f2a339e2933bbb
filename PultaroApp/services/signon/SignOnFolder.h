#pragma once
// Where the sign-on pages are written: a folder of ours, "pultaro-signon",
// in the user's runtime folder ($XDG_RUNTIME_DIR), both for the user alone.
// The pages hold the portal password in clear, so there is no fallback to a
// shared temporary folder: without a usable runtime folder nothing is
// written. Only files this program names ("pnform…html", regular files, in
// our folder alone) are ever removed.

#include <QString>

namespace pn::signon {

struct SignOnFolder {
    QString path;     // empty when there is none
    QString problem;  // why, for the log
};

// Our folder in `runtimeFolder` (what $XDG_RUNTIME_DIR says), made 0700 when
// missing. Refused when the runtime folder is unset, relative, not a folder,
// another user's or open to others, or when something else stands at our
// folder's name.
SignOnFolder signOnFolder(const QString& runtimeFolder);

// Writes `page` as a new file "pnformXXXXXX.html" (a fresh unique name) in
// `folder`, readable by the user alone, written through the descriptor that
// made it (nothing is left when the write fails). Answers its path, or empty
// with `problem` set.
QString writeSignOnPage(const QString& folder, const QString& page, QString* problem);

// Removes the sign-on pages from `folder` (not its sub-folders; links and
// anything but regular files stay) and answers how many went.
int removeSignOnPages(const QString& folder);

}  // namespace pn::signon
