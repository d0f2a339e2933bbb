#pragma once
// Where the dock's help pages are: the zone's resources hold a folder (its
// name is the localised "file.window.help") of HTML pages, "index.htm" the
// manual's first page and "kova_060.htm" the page on the user's details.

#include <QString>
#include <QUrl>

namespace pn::dock {

// The page "<page>.htm" in `folder` under `resources`, when it is a readable
// file; empty otherwise, with `why` saying what is missing. A folder name
// that is empty or would leave the resources folder is refused.
QString helpPagePath(const QString& resources, const QString& folder, const QString& page,
                     QString* why = nullptr);

// The page as a file URL, with `anchor` (without "#") when not empty.
QUrl helpPageUrl(const QString& path, const QString& anchor = {});

}  // namespace pn::dock
