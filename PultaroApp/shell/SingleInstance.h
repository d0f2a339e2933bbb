#pragma once
// One application per user: the first instance listens on a local socket in
// a folder only its user can reach; a later one hands it the documents it was
// given (absolute paths, one per line) and exits. A message without paths
// asks the running instance to show itself. Documents go only to a server of
// the same user: anything else at the socket's path is left alone, reported,
// and the new instance runs on its own.

#include <sys/types.h>
#include <unistd.h>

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

    // How the start went.
    enum class Start {
        Listening,    // this process is the one instance
        AnotherRuns,  // the user's running instance answers: forward to it
        Alone,        // no socket to be had (see problem()): run without one
    };

    // The socket's path for the current user, in privateRuntimeFolder(); empty
    // with `problem` set when no such folder can be had.
    static QString defaultSocketPath(QString* problem = nullptr);

    // `owner` is the user whose instance may receive documents.
    explicit SingleInstance(QString socketPath = defaultSocketPath(), uid_t owner = ::geteuid(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    Start start();
    // Why the last start or hand-over went wrong; empty when it did not.
    const QString& problem() const { return problem_; }
    // Hands the paths (made absolute) to the running instance; true when they
    // were delivered to a server of the owner.
    bool forwardToRunning(const QStringList& paths, int timeoutMilliseconds = 3000);

  signals:
    // Another instance was started with these documents (none: show the application).
    void documentsReceived(const QStringList& paths);

  private:
    // What is at the socket's path: nothing, a socket nobody listens on, the
    // owner's instance, or anything else (problem() says what).
    enum class Probe { Absent, Stale, Owner, Unusable };
    Probe probe(class QLocalSocket& socket, int timeoutMilliseconds);
    Start listen();
    void takeConnection();

    QString socketPath_;
    uid_t owner_;
    QString problem_;
    std::unique_ptr<QLocalServer> server_;
};
