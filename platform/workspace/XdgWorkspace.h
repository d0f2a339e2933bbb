#pragma once
// The Linux desktop: links and documents open through the desktop's handlers,
// login items are .desktop files in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart). Autostart has no order of its own, so the
// items are listed by file name; an added item takes the place its name gives
// it.

#include "platform/workspace/Workspace.h"

namespace platform {

class XdgWorkspace final : public Workspace {
  public:
    XdgWorkspace();  // the autostart folder of the current environment
    explicit XdgWorkspace(QString autostartFolder);

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that variable
    // is unset, empty or not an absolute path.
    static QString defaultAutostartFolder();
    const QString& autostartFolder() const { return folder_; }

    bool openUrl(const QUrl& url) override;
    bool openFile(const QString& path) override;
    // Through xdg-email, the desktop's mail handler.
    bool composeMail(const MailDraft& draft) override;
    bool launchApplication(const QString& program, const QStringList& arguments) override;

    std::optional<QList<LoginItem>> loginItems() const override;
    WorkspaceError addLoginItem(const QString& path, bool hidden, const LoginItemLabel& label) override;
    WorkspaceError removeLoginItem(qsizetype index) override;

  private:
    struct Entry {
        QString file;
        LoginItem item;
    };
    std::optional<QList<Entry>> entries() const;
    QString unusedFileName(const QString& program) const;

    QString folder_;
};

}  // namespace platform
