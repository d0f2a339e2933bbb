/*
 * Records each open or mail request before answering with one shared flag, so a test sees what was
 * asked even when the answer is false, and answers a set login-item error before it touches the
 * in-memory list.
 */
#include "platform/workspace/RecordingWorkspace.h"

namespace platform {

bool RecordingWorkspace::openUrl(const QUrl& url) {
    urls_.append(url);
    return openSucceeds_;
}

bool RecordingWorkspace::openFile(const QString& path) {
    files_.append(path);
    return openSucceeds_;
}

bool RecordingWorkspace::composeMail(const MailDraft& draft) {
    mails_.append(draft);
    return openSucceeds_;
}

bool RecordingWorkspace::launchApplication(const QString& program, const QStringList& arguments) {
    // A program that is not in installed_ is refused without being recorded.
    if (!installed_.contains(program)) return false;
    launched_.append(QStringList{program} + arguments);
    return true;
}

std::optional<QList<LoginItem>> RecordingWorkspace::loginItems() const {
    if (loginItemError_ != WorkspaceError::None) return std::nullopt;
    return items_;
}

WorkspaceError RecordingWorkspace::addLoginItem(const QString& path, bool hidden, const LoginItemLabel& label) {
    if (loginItemError_ != WorkspaceError::None) return loginItemError_;
    // The path is not looked up, so NotFound comes only from setLoginItemError().
    items_.append(LoginItem{QUrl::fromLocalFile(path), hidden});
    labels_.append(label);
    return WorkspaceError::None;
}

WorkspaceError RecordingWorkspace::removeLoginItem(qsizetype index) {
    if (loginItemError_ != WorkspaceError::None) return loginItemError_;
    if (index < 0 || index >= items_.size()) return WorkspaceError::BadIndex;
    // labels_ keeps its entry, so after a removal its indexes may no longer match those of items_.
    items_.removeAt(index);
    return WorkspaceError::None;
}

}  // namespace platform
