/*
 * Adapts the workspace's login items to integer status codes. Adding by URL reduces to adding by
 * path, and the add and remove calls send the workspace's error through one shared mapping, while
 * copying reports its own codes.
 */
#include "PultaroApp/foundation/system/LoginItems.h"

#include <QFileInfo>

namespace {

int statusOf(platform::WorkspaceError error) {
    switch (error) {
        case platform::WorkspaceError::None:
            return kLoginItemNoError;
        case platform::WorkspaceError::NotFound:
            return kLoginItemFileNotFound;
        case platform::WorkspaceError::BadIndex:
            return kLoginItemInvalidIndex;
        case platform::WorkspaceError::IoError:
            return kLoginItemIOError;
    }
    // Reached only by a value that none of the cases names; it counts as an I/O error.
    return kLoginItemIOError;
}

}  // namespace

int LoginItemCopyLoginItems(platform::Workspace& workspace,
                            std::optional<QList<platform::LoginItem>>& items) {
    // Tests for a list being present, not for its length: even an empty list already held is
    // refused.
    if (items) return kLoginItemParameterError;
    std::optional<QList<platform::LoginItem>> found = workspace.loginItems();
    if (!found) return kLoginItemIOError;
    items = std::move(found);
    return kLoginItemNoError;
}

int LoginItemAddRefAtEnd(platform::Workspace& workspace, const QString& path, bool hidden) {
    // exists() follows links, so a dangling symlink answers -43 too.
    if (path.isEmpty() || !QFileInfo::exists(path)) return kLoginItemFileNotFound;
    return statusOf(workspace.addLoginItem(path, hidden, {}));
}

int LoginItemAddURLAtEnd(platform::Workspace& workspace, const QUrl& url, bool hidden) {
    if (!url.isLocalFile()) return kLoginItemFileNotFound;
    return LoginItemAddRefAtEnd(workspace, url.toLocalFile(), hidden);
}

int LoginItemRemove(platform::Workspace& workspace, int index) {
    return statusOf(workspace.removeLoginItem(index));
}
