#include "PultaroApp/sms/codec/StatusReportNotice.h"

#include <QLocale>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/StringsTables.h"

namespace pn::sms {

std::optional<QString> smsBodyForStatus(int status, const QString& recipient, const QDateTime& smscDate,
                                        const QDateTime& deliveryDate) {
    static constexpr int kDelivered = 0x00;
    static constexpr int kForwardedUnconfirmed = 0x01;
    static constexpr int kStoredByCentre = 0x30;
    static constexpr int kFirstFinalFailure = 0x40;  // permanent, or temporary with no further attempts

    const StringsTables& tables = StringsTables::shared();
    const QLocale locale = tables.textsLocale();
    // Shown in the user's zone, whatever zone the centre stamped.
    const auto dateOf = [&](const QDateTime& moment) {
        return locale.toString(moment.toLocalTime().date(), QLocale::ShortFormat);
    };
    const auto timeOf = [&](const QDateTime& moment) {
        return locale.toString(moment.toLocalTime().time(), QLocale::ShortFormat);
    };
    const QStringList sentArguments{recipient, dateOf(smscDate), timeOf(smscDate)};

    QString key;
    QStringList arguments = sentArguments;
    if (status == kDelivered) {
        key = QStringLiteral("status.report.sms.body.ok");
        arguments << dateOf(deliveryDate) << timeOf(deliveryDate) << dateOf(deliveryDate);
    } else if (status == kForwardedUnconfirmed) {
        key = QStringLiteral("status.report.sms.body.unknow");
    } else if (status == kStoredByCentre) {
        key = QStringLiteral("status.report.sms.body.stored");
    } else if (status >= kFirstFinalFailure) {
        key = QStringLiteral("status.report.sms.body.error");
    } else {
        return std::nullopt;  // the centre is still trying
    }
    return fillLocalizedFormat(tables.localizedString(key), arguments);
}

}  // namespace pn::sms
