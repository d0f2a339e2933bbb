#pragma once
// The operators of a scan as the carrier dialog lists them: one carrier
// dictionary per operator, with the name the user sees.

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "PultaroApp/modem/answers/OperatorListAnswer.h"

namespace pn {

// Keys of a carrier dictionary.
inline const QString kCarrierPermission = QStringLiteral("permission");  // 1 available, 2 current, else barred
inline const QString kCarrierLongName = QStringLiteral("longName");
inline const QString kCarrierShortName = QStringLiteral("shortName");
inline const QString kCarrierNumericId = QStringLiteral("numericId");
// The access technology; absent when the modem gave none.
inline const QString kCarrierTechnology = QStringLiteral("technology");
inline const QString kCarrierVisibleName = QStringLiteral("visibleName");

// The generation an access technology shows as: "(2G)", "(3G)", "(4G)", or
// empty when unknown or absent.
QString carrierTechnologyLabel(int accessTechnology);
QVariantMap carrierDictForEntry(const answers::OperatorListEntry& entry);
QVariantList carriersFromOperators(const QList<answers::OperatorListEntry>& operators);
// Barred operators are marked "[X]" and cannot be chosen.
bool isSelectableCarrier(const QVariantMap& carrier);

}  // namespace pn
