/*
 * Stores, finds and forgets secrets through libsecret's blocking calls, with the key's service and
 * account passed as UTF-8 attributes. Each operation empties problem_ first and fills it from the
 * GError when the call fails, so lastProblem speaks of the latest operation only. The service
 * check is static and keeps nothing: it opens a session, lets go of it and reports through its own
 * argument.
 */
#include "platform/secrets/LibsecretStore.h"

// GLib's headers name a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <QByteArray>

namespace platform {

namespace {

// A function static, so the pointer handed to libsecret stays valid for the whole run. The
// attribute names here must match those passed in the calls below; the entry with a null name ends
// the list.
const SecretSchema* pultaroSchema() {
    static const SecretSchema schema = {
        "com.kova.pultaro.Secret",
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// Takes the error's text (the service's words, never the secret) and frees it.
QString takeError(GError* error, const char* step) {
    // A null error is allowed and leaves the part after the colon empty.
    const QString text = QStringLiteral("secret service: cannot %1: %2")
                             .arg(QLatin1String(step), error ? QString::fromUtf8(error->message) : QString());
    if (error) g_error_free(error);
    return text;
}

}  // namespace

bool LibsecretStore::store(const SecretKey& key, const QString& label, const QString& secret) {
    problem_.clear();
    const QByteArray service = key.service.toUtf8();
    const QByteArray account = key.account.toUtf8();
    QByteArray bytes = secret.toUtf8();
    GError* error = nullptr;
    const gboolean kept = secret_password_store_sync(pultaroSchema(), SECRET_COLLECTION_DEFAULT,
                                                     label.toUtf8().constData(), bytes.constData(), nullptr, &error,
                                                     "service", service.constData(), "account",
                                                     account.constData(), nullptr);
    // Overwrites this UTF-8 copy once libsecret is done with it; the caller's QString is
    // untouched.
    bytes.fill('\0');
    if (!kept) {
        problem_ = takeError(error, "store");
        return false;
    }
    return true;
}

std::optional<QString> LibsecretStore::lookup(const SecretKey& key) {
    problem_.clear();
    const QByteArray service = key.service.toUtf8();
    const QByteArray account = key.account.toUtf8();
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(pultaroSchema(), nullptr, &error, "service", service.constData(),
                                               "account", account.constData(), nullptr);
    // A null result alone is ambiguous, so the error is tested first: with an error the lookup
    // failed, without one there is no such secret and problem_ stays empty.
    if (error) {
        problem_ = takeError(error, "look up");
        return std::nullopt;
    }
    if (!found) return std::nullopt;
    QString secret = QString::fromUtf8(found);
    secret_password_free(found);
    return secret;
}

bool LibsecretStore::clear(const SecretKey& key) {
    problem_.clear();
    const QByteArray service = key.service.toUtf8();
    const QByteArray account = key.account.toUtf8();
    GError* error = nullptr;
    secret_password_clear_sync(pultaroSchema(), nullptr, &error, "service", service.constData(), "account",
                               account.constData(), nullptr);
    // The call's own result is not used, because it is also false when nothing matched; only an
    // error counts as a failure here.
    if (error) {
        problem_ = takeError(error, "forget");
        return false;
    }
    return true;
}

bool LibsecretStore::serviceAnswers(QString* why) {
    GError* error = nullptr;
    // Opening a session is a call the service itself must answer.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service) {
        // The error must be freed on either path: takeError does it when the caller wants the
        // text, the next branch when not.
        if (why) *why = takeError(error, "open a session");
        else if (error) g_error_free(error);
        return false;
    }
    g_object_unref(service);
    return true;
}

}  // namespace platform
