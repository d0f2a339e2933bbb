#pragma once
// A workspace for tests: remembers what it was asked to open or mail and keeps the
// login items in memory. Nothing is opened and no file is touched.

#include <QStringList>

#include "platform/workspace/Workspace.h"

namespace platform {

class RecordingWorkspace final : public Workspace {
  public:
    bool openUrl(const QUrl& url) override;
    bool openFile(const QString& path) override;
    bool composeMail(const MailDraft& draft) override;
    bool launchApplication(const QString& program, const QStringList& arguments) override;
    std::optional<QList<LoginItem>> loginItems() const override;
    WorkspaceError addLoginItem(const QString& path, bool hidden, const LoginItemLabel& label) override;
    WorkspaceError removeLoginItem(qsizetype index) override;

    const QList<QUrl>& openedUrls() const { return urls_; }
    const QStringList& openedFiles() const { return files_; }
    const QList<MailDraft>& composedMails() const { return mails_; }
    // The programs started, each with its arguments.
    const QList<QStringList>& launchedApplications() const { return launched_; }
    // The label of each login item added, in order.
    const QList<LoginItemLabel>& addedLoginItemLabels() const { return labels_; }
    // The programs launchApplication() finds (none at first).
    void setInstalledPrograms(const QStringList& programs) { installed_ = programs; }

    // What openUrl(), openFile() and composeMail() answer (true at first).
    void setOpenSucceeds(bool succeeds) { openSucceeds_ = succeeds; }
    // Makes every login-item call fail with `error` (None: work again).
    void setLoginItemError(WorkspaceError error) { loginItemError_ = error; }

  private:
    QList<QUrl> urls_;
    QStringList files_;
    QList<MailDraft> mails_;
    QList<QStringList> launched_;
    QStringList installed_;
    QList<LoginItem> items_;
    QList<LoginItemLabel> labels_;
    bool openSucceeds_ = true;
    WorkspaceError loginItemError_ = WorkspaceError::None;
};

}  // namespace platform
