#include "PultaroApp/shell/ValueTransformers.h"

#include <QHash>
#include <QLocale>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"

namespace pn {

namespace {

QHash<QString, ValueTransformer>& registry() {
    static QHash<QString, ValueTransformer> transformers;
    return transformers;
}

QString sized(const char* unitKey, double value, const std::function<QString(const QString&)>& localize) {
    const QString number = QLocale().toString(value, 'f', 2);
    const QString key = QLatin1String(unitKey);
    return fillLocalizedFormat(localize ? localize(key) : key, {number});
}

}  // namespace

ValueTransformer valueTransformerForName(const QString& name) { return registry().value(name); }

void setValueTransformer(const QString& name, ValueTransformer transformer) {
    registry().insert(name, std::move(transformer));
}

QString prettyKilobytes(double kilobytes, const std::function<QString(const QString&)>& localize) {
    const float v = float(kilobytes);
    if (v < 1024) return sized("formatter.prettysize.kb", kilobytes, localize);
    if (v < 1048576) return sized("formatter.prettysize.mb", v / 1024, localize);
    return sized("formatter.prettysize.gb", v / 1048576, localize);
}

QString prettyMegabytes(double megabytes, const std::function<QString(const QString&)>& localize) {
    const float v = float(megabytes);
    if (v < 1048576) return sized("formatter.prettysize.mb", v, localize);
    return sized("formatter.prettysize.gb", v / 1024, localize);
}

void registerApplicationValueTransformers(std::function<QString(const QString&)> localize) {
    setValueTransformer(QStringLiteral("boolToTabIndex"),
                        [](const QVariant& value) { return value.isValid() ? QVariant(value.toBool() ? 1 : 0) : QVariant(); });
    setValueTransformer(QStringLiteral("prettyKBytes"), [localize](const QVariant& value) {
        return value.isValid() ? QVariant(prettyKilobytes(value.toDouble(), localize)) : QVariant();
    });
    const ValueTransformer megabytes = [localize](const QVariant& value) {
        return value.isValid() ? QVariant(prettyMegabytes(value.toDouble(), localize)) : QVariant();
    };
    setValueTransformer(QStringLiteral("prettyMBytes"), megabytes);
    setValueTransformer(QStringLiteral("prettyMBytesRoaming"), megabytes);
    setValueTransformer(QStringLiteral("isSimFault"),
                        [](const QVariant& value) { return value.isValid() ? QVariant(value.toInt() == -1) : QVariant(); });
}

}  // namespace pn
