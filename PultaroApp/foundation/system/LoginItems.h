#pragma once
// The user's login items through the workspace (on Linux, autostart entries),
// answering the status codes the callers test: 0 for success.

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

#include "platform/workspace/Workspace.h"

inline constexpr int kLoginItemNoError = 0;
inline constexpr int kLoginItemIOError = -36;
inline constexpr int kLoginItemFileNotFound = -43;
inline constexpr int kLoginItemParameterError = -50;
inline constexpr int kLoginItemInvalidIndex = -1719;

// `items` must be empty on entry (else kLoginItemParameterError); on success
// it receives the items in the workspace's order, on failure it stays empty.
int LoginItemCopyLoginItems(platform::Workspace& workspace, std::optional<QList<platform::LoginItem>>& items);
// Adds the file at `path` at the end of the list.
int LoginItemAddRefAtEnd(platform::Workspace& workspace, const QString& path, bool hidden);
// The same for a file URL; kLoginItemFileNotFound when it names no existing file.
int LoginItemAddURLAtEnd(platform::Workspace& workspace, const QUrl& url, bool hidden);
// Removes the item at a zero-based index into LoginItemCopyLoginItems' list.
int LoginItemRemove(platform::Workspace& workspace, int index);
