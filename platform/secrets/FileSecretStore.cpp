/*
 * Keeps secrets in one JSON file, keyed by service and account. Nothing is cached: each operation
 * reads the whole file into a map, and a change writes the whole map back through write(), which
 * first secures the folder. The public operations clear problem_ at the start, and the step that
 * fails fills it, so lastProblem() speaks of the latest operation. moveInto() hands the entries
 * over to another store and rewrites the file without them.
 */
#include "platform/secrets/FileSecretStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/atomicfile/WholeFileRead.h"

namespace platform {

namespace {

const QString kSecretsFileName = QStringLiteral("Secrets.json");

// Makes `folder` (and its missing parents) and leaves it for the user alone.
// A link or another user's folder in its place is not used.
QString makeSecretsFolder(const QString& folder) {
    const std::string path = QFile::encodeName(folder).toStdString();
    const std::string parent = QFile::encodeName(QFileInfo(folder).absolutePath()).toStdString();
    if (const int error = atomicfile::makeFolders(parent); error != 0)
        return QStringLiteral("cannot make %1: %2").arg(QFileInfo(folder).absolutePath(), QString::fromLocal8Bit(std::strerror(error)));
    // A folder that already exists is accepted here, and the checks below decide whether it may be
    // used.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("cannot make %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat facts {};
    // lstat does not follow a link, so a link to a folder fails the folder test below instead of
    // passing as its target.
    if (::lstat(path.c_str(), &facts) != 0)
        return QStringLiteral("cannot read %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(facts.st_mode)) return QStringLiteral("%1 is not a folder").arg(folder);
    if (facts.st_uid != ::geteuid()) return QStringLiteral("%1 belongs to another user").arg(folder);
    // The mask covers the special bits as well as the permissions: a folder found with 0755 is set
    // to 0700, while one already at 0700 is left untouched.
    if ((facts.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
        return QStringLiteral("cannot protect %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// The length counts UTF-16 units, not bytes: 4096 units fit and 4097 do not.
bool fits(const QString& value) { return value.size() <= FileSecretStore::kLongestValue; }

}  // namespace

FileSecretStore::FileSecretStore(QString folder)
    : folder_(std::move(folder)), path_(QDir(folder_).filePath(kSecretsFileName)) {}

bool FileSecretStore::read(Entries& entries) {
    entries.clear();
    const atomicfile::RegularFileRead file =
        atomicfile::readRegularFile(QFile::encodeName(path_).toStdString(), kLargestFile, false);
    // A missing file is an empty store, not a failure, so the first store() can go on to create
    // it.
    if (file.error == ENOENT) return true;
    if (file.error != 0) {
        problem_ = QStringLiteral("cannot read %1: %2")
                       .arg(path_, QString::fromStdString(atomicfile::readErrorText(file.error, kLargestFile)));
        return false;
    }
    // A damaged file holds no secret we could trust; the next store replaces it.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(file.text));
    // Qt answers an empty object or array for anything missing or of the wrong type, so damaged
    // text simply leaves the loop nothing to do.
    const QJsonArray secrets = document.object().value(QStringLiteral("secrets")).toArray();
    for (const QJsonValue& value : secrets) {
        if (entries.size() >= kMostSecrets) break;
        const QJsonObject item = value.toObject();
        const QString service = item.value(QStringLiteral("service")).toString();
        const QString account = item.value(QStringLiteral("account")).toString();
        const QJsonValue secret = item.value(QStringLiteral("secret"));
        // An entry without a string secret or with an overlong field is skipped alone and the rest
        // are still read. The label is only cut to length, as it is not part of the key.
        if (!secret.isString() || !fits(service) || !fits(account) || !fits(secret.toString())) continue;
        entries.insert({service, account}, {item.value(QStringLiteral("label")).toString().left(kLongestValue),
                                            secret.toString()});
    }
    return true;
}

bool FileSecretStore::write(const Entries& entries) {
    if (const QString why = makeSecretsFolder(folder_); !why.isEmpty()) {
        problem_ = why;
        return false;
    }
    QJsonArray secrets;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        secrets.append(QJsonObject{{QStringLiteral("service"), it.key().first},
                                   {QStringLiteral("account"), it.key().second},
                                   {QStringLiteral("label"), it->label},
                                   {QStringLiteral("secret"), it->secret}});
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("secrets"), secrets}}).toJson();
    const atomicfile::Result written =
        atomicfile::replaceFile(QFile::encodeName(path_).toStdString(), bytes.toStdString(), 0600);
    if (!written) {
        problem_ = QString::fromStdString(written.message);
        return false;
    }
    return true;
}

bool FileSecretStore::store(const SecretKey& key, const QString& label, const QString& secret) {
    problem_.clear();
    if (!fits(key.service) || !fits(key.account) || !fits(secret)) {
        problem_ = QStringLiteral("the secret or its name is too long to keep");
        return false;
    }
    Entries entries;
    if (!read(entries)) return false;
    const std::pair<QString, QString> id{key.service, key.account};
    // The limit applies to new keys only: with 64 secrets held, replacing one of them still works,
    // while a 65th is refused.
    if (!entries.contains(id) && entries.size() >= kMostSecrets) {
        problem_ = QStringLiteral("%1 holds as many secrets as it may").arg(path_);
        return false;
    }
    entries.insert(id, {label.left(kLongestValue), secret});
    return write(entries);
}

std::optional<QString> FileSecretStore::lookup(const SecretKey& key) {
    // An empty result means either no such secret or an unreadable file; clearing the problem
    // first lets lastProblem() tell the two apart.
    problem_.clear();
    Entries entries;
    if (!read(entries)) return std::nullopt;
    const auto found = entries.constFind({key.service, key.account});
    if (found == entries.constEnd()) return std::nullopt;
    return found->secret;
}

bool FileSecretStore::clear(const SecretKey& key) {
    problem_.clear();
    Entries entries;
    if (!read(entries)) return false;
    // Clearing an absent key succeeds without writing, so it creates neither the folder nor the
    // file.
    if (entries.remove({key.service, key.account}) == 0) return true;
    return write(entries);
}

int FileSecretStore::moveInto(SecretStore& service) {
    problem_.clear();
    Entries entries;
    if (!read(entries)) return 0;
    int moved = 0;
    for (auto it = entries.begin(); it != entries.end();) {
        const SecretKey key{it.key().first, it.key().second};
        // The lookup comes first so that a secret the service already holds is not overwritten by
        // the file's. Its problem text must be checked as well, because an empty answer alone
        // could also mean that the lookup failed.
        const std::optional<QString> held = service.lookup(key);
        // A service that cannot answer keeps nothing: the file's copy stays.
        const bool kept = service.lastProblem().isEmpty() && (held || service.store(key, it->label, it->secret));
        if (!kept) {
            problem_ = service.lastProblem();
            ++it;
            continue;
        }
        // Removes the entry from the map only; the file changes once, after the loop. erase()
        // returns the next entry, which is why the loop header does not advance the iterator.
        it = entries.erase(it);
        ++moved;
    }
    // If the file cannot be rewritten the answer is 0, although the service may have taken
    // secrets; a later call finds them held there and only has to drop the file's copies.
    if (moved > 0 && !write(entries)) return 0;
    return moved;
}

}  // namespace platform
