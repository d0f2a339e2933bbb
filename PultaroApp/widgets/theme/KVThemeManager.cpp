/*
 * Finds pictures and colours for one operator zone. The public picture methods build a resource
 * name from the zone, and namedImage() checks it, looks in the table and reads the file on a first
 * request. Where a method has a fallback name, it goes through the same lookup after the first
 * gives a null image. The gradients and colours are fixed values chosen by zone or brand.
 * KVThemeImages gives other code names instead of pictures, working through the shared manager.
 */
#include "PultaroApp/widgets/theme/KVThemeManager.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/bundle/ResourcesFolder.h"

namespace pn {

namespace {

// The slot is created on first use and starts out empty, which shared() takes as the sign to build
// the default manager.
std::unique_ptr<KVThemeManager>& sharedSlot() {
    static std::unique_ptr<KVThemeManager> slot;
    return slot;
}

// Resource names are ours, but never let one leave the images folder.
bool acceptableName(const QString& name) {
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_%@. -]{1,128}$"));
    return allowed.match(name).hasMatch() && !name.contains(QLatin1String("..")) && !name.startsWith(u'.');
}

constexpr qsizetype kMaximumKeptPictures = 512;

QColor device(float r, float g, float b) { return QColor::fromRgbF(r, g, b, 1.f); }

}  // namespace

ThemeSettings ThemeSettings::fromBuild() {
    ThemeSettings settings;
    settings.zone = QStringLiteral(PN_ZONE);
    settings.subZone = QStringLiteral(PN_SUBZONE);
    settings.resourcesDirectory = QString::fromStdString(platform::resourcesFolder());
    return settings;
}

// settings_ is declared before the two zone strings and so is initialised first; they must read
// it, not the moved-from parameter. Lower-casing lets the comparisons below use lower-case
// literals.
KVThemeManager::KVThemeManager(ThemeSettings settings)
    : settings_(std::move(settings)), zone_(settings_.zone.toLower()), subZone_(settings_.subZone.toLower()) {}

KVThemeManager& KVThemeManager::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<KVThemeManager>(ThemeSettings::fromBuild());
    return *slot;
}

// The former manager is destroyed here, so references got from shared() must not be kept across
// this call.
void KVThemeManager::installShared(std::unique_ptr<KVThemeManager> manager) { sharedSlot() = std::move(manager); }

bool KVThemeManager::isDaxFamily() const { return zone_ == QLatin1String("dax") || zone_ == QLatin1String("latam"); }

KVImage KVThemeManager::namedImage(const QString& name) const {
    // A null image is a valid hit: a missing file is remembered too and not searched for again.
    // Refused names are never stored.
    if (const auto known = pictures_.constFind(name); known != pictures_.cend()) return *known;
    if (!acceptableName(name)) return {};
    // Names come from the program, so there are few; the bound only keeps a
    // stray caller from growing the table without end.
    if (pictures_.size() >= kMaximumKeptPictures) pictures_.clear();
    KVImage image = readImage(name);
    pictures_.insert(name, image);
    return image;
}

KVImage KVThemeManager::readImage(const QString& name) const {
    const QDir images(settings_.resourcesDirectory + QStringLiteral("/images"));
    const QString suffix = QFileInfo(name).suffix().toLower();
    const bool known = suffix == QLatin1String("svg") || suffix == QLatin1String("png") || suffix == QLatin1String("icns");
    // "dock.icns" has the stem "dock" and tries "dock.svg", then "dock.png". In "v1.5" the suffix
    // is not a known one, so the whole name is kept and "v1.5.svg" is tried first.
    const QString stem = known ? name.left(name.size() - suffix.size() - 1) : name;
    QStringList candidates;
    // A name with its own drawable extension goes first; an ".icns" file itself is never a
    // candidate.
    if (suffix == QLatin1String("png") || suffix == QLatin1String("svg")) candidates << name;
    candidates << stem + QStringLiteral(".svg") << stem + QStringLiteral(".png");
    for (const QString& candidate : candidates) {
        KVImage image = KVImage::fromFile(images.filePath(candidate), stem);
        if (image) return image;
    }
    return {};
}

KVImage KVThemeManager::withFallback(const QString& first, const QString& fallback) const {
    KVImage image = namedImage(first);
    return image ? image : namedImage(fallback);
}

KVImage KVThemeManager::imageNamed(const QString& name) const {
    // In zone latam, "logo" tries "latam-logo", then "dax-logo".
    return withFallback(zone_ + u'-' + name, QStringLiteral("dax-") + name);
}

KVImage KVThemeManager::iconNamed(const QString& name) const {
    // Unlike imageNamed(), latam goes straight to the "dax" prefix here.
    const QString prefix = isDaxFamily() ? QStringLiteral("dax")
                           : subZone_ == QLatin1String("gb") ? QStringLiteral("kyradockuk")
                                                             : QStringLiteral("kyradock");
    return withFallback(prefix + u'-' + name, QStringLiteral("dax-") + name);
}

KVImage KVThemeManager::trafficNamed(const QString& name) const {
    if (zone_ == QLatin1String("kyrauk")) return {};
    return namedImage(name);
}

QString KVThemeManager::iconAlertsName() const {
    // This case comes before the connection test, so the icon does not change with the connection.
    if (settings_.isDE() || subZone_ == QLatin1String("cz")) return QStringLiteral("kyra_icon.icns");
    // Asked on each call, so the answer may change between calls; the picture table stays right
    // because it is keyed by the resulting name.
    const bool connected = settings_.isConnected();
    if (subZone_ == QLatin1String("gb")) {
        return connected ? QStringLiteral("kyrauk_icon_con_nosms.png") : QStringLiteral("kyrauk_icon_dis_nosms.png");
    }
    return connected ? QStringLiteral("icon_conect.icns") : QStringLiteral("icon_noconect.icns");
}

QString KVThemeManager::iconAlertsAlwaysConnectedName() const {
    if (settings_.isDE() || subZone_ == QLatin1String("cz")) return QStringLiteral("kyra_icon.icns");
    if (subZone_ == QLatin1String("gb")) return QStringLiteral("kyrauk_icon_dis_nosms.png");
    return QStringLiteral("icon_conect.icns");
}

KVImage KVThemeManager::iconAlertsNamed() const { return withFallback(iconAlertsName(), QStringLiteral("pn.png")); }

KVImage KVThemeManager::iconAlertsNamedAlwaysConnected() const {
    return withFallback(iconAlertsAlwaysConnectedName(), QStringLiteral("pn.png"));
}

QColor KVThemeManager::launcherButtonLabelColor() const { return device(0, 0.31f, 0.47f); }
QColor KVThemeManager::titleBarColor() const { return device(0, 0.373f, 0.573f); }

KVGradient KVThemeManager::titleBarGradient() const {
    // Zone is tested before brand, so a dax or latam build keeps this gradient even when isTarvo()
    // is true.
    if (isDaxFamily()) return KVGradient::gradientWithBeginningColor(device(0.14f, 0.41f, 0.55f), device(0, 0.292f, 0.437f));
    if (settings_.isTarvo()) {
        const QColor cyan = QColor::fromCmykF(1, 0, 0.25f, 0, 1);
        // Equal colours at both ends give a flat bar.
        return KVGradient::gradientWithBeginningColor(cyan, cyan);
    }
    if (zone_ == QLatin1String("kyrauk")) return KVGradient::gradientWithBeginningColor(titleBarColor(), titleBarColor());
    return KVGradient::gradientWithBeginningColor(device(0.339f, 0.687f, 0.957f), device(0.039f, 0.109f, 0.242f));
}

KVGradient KVThemeManager::leftBoxGradient() const {
    if (isDaxFamily()) {
        return KVGradient::gradientWithBeginningColor(device(0.96f, 0.964f, 0.972f), device(0.746f, 0.824f, 0.867f));
    }
    return KVGradient::gradientWithBeginningColor(device(0.834f, 0.834f, 0.834f), device(0.946f, 0.946f, 0.946f));
}

KVGradient KVThemeManager::rightBoxGradient() const {
    if (isDaxFamily()) {
        return KVGradient::gradientWithBeginningColor(device(0.85f, 0.9f, 0.91f), device(0.95f, 0.96f, 0.97f));
    }
    return KVGradient::gradientWithBeginningColor(device(0.69f, 0.69f, 0.69f), device(0.86f, 0.86f, 0.86f));
}

std::optional<ImageRef> KVThemeImages::themedImageNamed(const QString& name) const {
    // The picture is looked up just to learn whether it exists. The reference carries the plain
    // name, without the zone prefix.
    const KVImage image = KVThemeManager::shared().imageNamed(name);
    if (!image) return std::nullopt;
    return ImageRef{name};
}

ImageRef KVThemeImages::themedIconAlertsNamedAlwaysConnected() const {
    // No lookup is made here, so a name comes back even if its picture is missing.
    return ImageRef{KVThemeManager::shared().iconAlertsAlwaysConnectedName(), false};
}

}  // namespace pn
