#pragma once
// The user's desktop: opening links and documents in the preferred
// applications, and the programs started when the user logs in.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace platform {

struct LoginItem {
    QUrl url;             // file URL of the program
    bool hidden = false;  // start it without showing its windows
    friend bool operator==(const LoginItem&, const LoginItem&) = default;
};

// A message the user's mail program opens for the user to send.
struct MailDraft {
    QString subject;
    QString body;
    QStringList recipients;   // plain addresses
    QStringList attachments;  // absolute paths of files
    friend bool operator==(const MailDraft&, const MailDraft&) = default;
};

// How the desktop lists a login item; empty values: the program's file name, no icon.
struct LoginItemLabel {
    QString name;
    QString icon;  // a name in the icon theme
};

enum class WorkspaceError {
    None,
    NotFound,  // the file to add does not exist
    IoError,   // the login items could not be read or written
    BadIndex,  // no login item at that index
};

class Workspace {
  public:
    virtual ~Workspace() = default;

    // False when nothing could be asked to open it.
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool openFile(const QString& path) = 0;
    // Opens a new message in the user's mail program; nothing is sent
    // without the user. False when none could be asked or the draft was
    // refused (see MailCommand.h).
    virtual bool composeMail(const MailDraft& draft) = 0;
    // Starts an installed program (a bare name is looked up in PATH) with
    // these arguments, as its own process; false when it isn't installed or
    // didn't start.
    virtual bool launchApplication(const QString& program, const QStringList& arguments) = 0;

    // The login items in a stable order; nothing when they cannot be read.
    virtual std::optional<QList<LoginItem>> loginItems() const = 0;
    virtual WorkspaceError addLoginItem(const QString& path, bool hidden, const LoginItemLabel& label) = 0;
    // `index` counts in the list that loginItems() answers.
    virtual WorkspaceError removeLoginItem(qsizetype index) = 0;
};

}  // namespace platform
