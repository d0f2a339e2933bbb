#pragma once
// The settings of the services the operator's regional document configures,
// as the regional manager reads them and hands them to the service factory.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "PultaroApp/foundation/images/ThemedImages.h"

struct SmsServiceSettings {
    QMap<QString, QString> smsc;                // message-centre kind ("any", "prepay", "postpay") to number
    std::optional<QStringList> specialNumbers;  // nullopt: no pop-up settings at all
    // The operator numbers whose answer carries the SIM's own number, the
    // first asked first; empty when the operator offers no such query.
    QStringList ownNumberSenders;
    QString ownNumberQueryText;      // the text sent to ask for the own number; "" without a query
    QStringList silentFlashSenders;  // flash messages from these are dropped unseen
    bool allowPrepay = false;
    bool installedByDefault = false;
    QString title;
    QString subzone;
    QString countryCode;  // without its leading character
    std::optional<QString> phoneRegex;
    std::optional<QString> phoneFormat;
    bool deliveryNotificationAvailable = false;
    friend bool operator==(const SmsServiceSettings&, const SmsServiceSettings&) = default;
};

struct CustomizableUrlLauncherSettings {
    QString id;
    ImageRef image;
    QString description;  // localised
    bool installedByDefault = false;
    std::optional<QString> name;  // replaces the service's own name when set
    std::optional<QString> url;   // set together with opening in the browser
    friend bool operator==(const CustomizableUrlLauncherSettings&,
                           const CustomizableUrlLauncherSettings&) = default;
};
