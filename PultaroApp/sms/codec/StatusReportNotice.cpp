#include "PultaroApp/sms/codec/StatusReportNotice.h"

#include <QLocale>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/foundation/time/SystemTimeZone.h"

namespace pn::sms {

std::optional<QString> smsBodyForStatus(int status, const QString& recipient, const QDateTime& smscDate,
                                        const QDateTime& deliveryDate) {
    return smsBodyForStatus(status, recipient, smscDate, deliveryDate, SystemTimeZone::shared());
}

std::optional<QString> smsBodyForStatus(int status, const QString& recipient, const QDateTime& smscDate,
                                        const QDateTime& deliveryDate, SystemTimeZone& zone) {
    static constexpr int kDelivered = 0x00;
    static constexpr int kForwardedUnconfirmed = 0x01;
    static constexpr int kStoredByCentre = 0x30;
    static constexpr int kFirstFinalFailure = 0x40;  // permanent, or temporary with no further attempts

    QString key;
    if (status == kDelivered) {
        key = QStringLiteral("status.report.sms.body.ok");
    } else if (status == kForwardedUnconfirmed) {
        key = QStringLiteral("status.report.sms.body.unknow");
    } else if (status == kStoredByCentre) {
        key = QStringLiteral("status.report.sms.body.stored");
    } else if (status >= kFirstFinalFailure) {
        key = QStringLiteral("status.report.sms.body.error");
    } else {
        return std::nullopt;  // the centre is still trying
    }
    const StringsTables& tables = StringsTables::shared();
    // The shared tables' languages are fixed once they are in use, and finding
    // the locale looks at the file system: taken once.
    static const QLocale locale = tables.textsLocale();
    struct ShownMoment {
        QString date;
        QString time;
    };
    // Shown in the user's zone, whatever zone the centre stamped.
    const auto shown = [&zone](const QDateTime& moment) {
        const QDateTime local = zone.toSystemZone(moment);
        return ShownMoment{locale.toString(local.date(), QLocale::ShortFormat),
                           locale.toString(local.time(), QLocale::ShortFormat)};
    };
    const ShownMoment sent = shown(smscDate);
    QStringList arguments{recipient, sent.date, sent.time};
    if (status == kDelivered) {
        const ShownMoment delivered = shown(deliveryDate);
        arguments << delivered.date << delivered.time << delivered.date;
    }
    return fillLocalizedFormat(tables.localizedString(key), arguments);
}

}  // namespace pn::sms
