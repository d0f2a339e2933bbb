#pragma once
// A failure reported to the application: a domain, a code and user info with
// the texts shown to the user.

#include <QString>
#include <QVariantMap>

struct Error {
    static inline const QString kKOVAErrorDomain = QStringLiteral("KOVAErrorDomain");
    static inline const QString kPultaroErrorDomain = QStringLiteral("PNPultaroErrorDomain");
    static inline const QString kLocalizedDescriptionKey = QStringLiteral("localizedDescription");
    static inline const QString kLocalizedRecoverySuggestionKey =
        QStringLiteral("localizedRecoverySuggestion");

    QString domain;
    int code = 0;
    QVariantMap userInfo;

    QString localizedDescription() const { return userInfo.value(kLocalizedDescriptionKey).toString(); }
    QString localizedRecoverySuggestion() const {
        return userInfo.value(kLocalizedRecoverySuggestionKey).toString();
    }

    friend bool operator==(const Error& a, const Error& b) {
        return a.domain == b.domain && a.code == b.code && a.userInfo == b.userInfo;
    }
};
