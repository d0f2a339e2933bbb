#pragma once
// One application per user: the first instance listens on a local socket
// only its user can reach; a later one hands it the documents it was given
// (absolute paths, one per line) and exits. A message without paths asks
// the running instance to show itself.

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <memory>

class SingleInstance final : public QObject {
    Q_OBJECT
  public:
    // What one message may carry; more is dropped.
    static constexpr int kMaxPaths = 64;
    static constexpr qint64 kMaxMessageBytes = 64 * 1024;

    // The socket's name for the current user.
    static QString defaultServerName();

    explicit SingleInstance(QString serverName = defaultServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one instance (it listens); false
    // when another instance answers on the socket.
    bool listen();
    // Hands the paths (made absolute) to the running instance; true when they were delivered.
    bool forwardToRunning(const QStringList& paths, int timeoutMilliseconds = 3000);

  signals:
    // Another instance was started with these documents (none: show the application).
    void documentsReceived(const QStringList& paths);

  private:
    void takeConnection();

    QString serverName_;
    std::unique_ptr<QLocalServer> server_;
};
