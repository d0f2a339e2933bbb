#pragma once
// Where the help pages are: the zone's resources hold a folder (its name is
// the localised "file.window.help") of HTML pages, "index.htm" the manual's
// first page; the windows open their own page of it in the user's browser.

#include <QString>
#include <QUrl>

namespace platform {
class Workspace;
}

namespace pn {

// The page "<page>.htm" in `folder` under `resources`, when it is a readable
// file; empty otherwise, with `why` saying what is missing. A folder name
// that is empty or would leave the resources folder is refused.
QString helpPagePath(const QString& resources, const QString& folder, const QString& page,
                     QString* why = nullptr);

// The page as a file URL, with `anchor` (without "#") when not empty.
QUrl helpPageUrl(const QString& path, const QString& anchor = {});

enum class HelpPageOpening {
    Opened,
    PageMissing,  // a packaging fault: nothing the user can mend
    NotOpened,    // no program on this computer shows the page
};

// Opens the page (see helpPagePath) at `anchor` through `workspace`. When it
// is not opened, `why` says so: the page is missing, there is no workspace or
// the workspace could not open it.
HelpPageOpening openHelpPage(platform::Workspace* workspace, const QString& resources, const QString& folder,
                  const QString& page, const QString& anchor = {}, QString* why = nullptr);

}  // namespace pn
