#pragma once
// The look of the build's operator zone: turns a plain picture or icon name
// into the zone's picture, and gives the zone's title-bar colour, the
// gradients of the dock's title bar and side boxes, and the colour of the
// launcher labels. One shared instance per process (main thread), made on
// first use from the build's zone; tools and tests may install another.
//
// Pictures live in the resources folder's "images" folder as SVG (drawings)
// or PNG (pictures, with an "@2x" twin). A name is found with its own
// extension when it has one, else as "<name>.svg" then "<name>.png"; the
// Mac icon extension ".icns" is looked up by its stem. Missing pictures are
// null images. The folder is installed with the program and does not change
// while it runs: each name is read and decoded once, and the same picture
// (isSameAs) is answered for it after that.

#include <QColor>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "PultaroApp/foundation/images/ThemedImages.h"
#include "PultaroApp/widgets/drawing/KVGradient.h"
#include "PultaroApp/widgets/image/KVImage.h"

namespace pn {

struct ThemeSettings {
    QString zone;     // the information table's zone ("latam")
    QString subZone;  // the information table's subzone (may be empty)
    QString resourcesDirectory;
    std::function<bool()> isDE = [] { return false; };        // the German zones
    std::function<bool()> isTarvo = [] { return false; };     // the Tarvo brand
    std::function<bool()> isConnected = [] { return false; };  // user default "KOVAIsConnected"

    // The built zone and subzone and the application's resources folder.
    static ThemeSettings fromBuild();
};

class KVThemeManager {
  public:
    explicit KVThemeManager(ThemeSettings settings);

    static KVThemeManager& shared();
    // Replaces the shared instance (developer tools, tests); nullptr goes
    // back to the one made from the build.
    static void installShared(std::unique_ptr<KVThemeManager> manager);

    const QString& zone() const { return zone_; }
    const QString& subZone() const { return subZone_; }
    const QString& resourcesDirectory() const { return settings_.resourcesDirectory; }
    bool isDE() const { return settings_.isDE && settings_.isDE(); }

    // "<zone>-<name>", else "dax-<name>".
    KVImage imageNamed(const QString& name) const;
    // "<prefix>-<name>" (prefix "dax" in zones dax and latam, "kyradockuk" in
    // subzone gb, else "kyradock"), else "dax-<name>".
    KVImage iconNamed(const QString& name) const;
    // Nothing in zone kyrauk; else the picture of exactly that name.
    KVImage trafficNamed(const QString& name) const;
    KVImage iconAlertsNamed() const;
    KVImage iconAlertsNamedAlwaysConnected() const;
    // The plain lookup by resource name.
    KVImage namedImage(const QString& name) const;
    // The resource name the alert icons are looked up under.
    QString iconAlertsName() const;
    QString iconAlertsAlwaysConnectedName() const;

    QColor launcherButtonLabelColor() const;
    QColor titleBarColor() const;
    KVGradient titleBarGradient() const;
    KVGradient leftBoxGradient() const;
    KVGradient rightBoxGradient() const;

  private:
    bool isDaxFamily() const;
    KVImage withFallback(const QString& first, const QString& fallback) const;
    KVImage readImage(const QString& name) const;

    ThemeSettings settings_;
    QString zone_;
    QString subZone_;
    // By resource name, what namedImage() found (a null image for none).
    mutable QHash<QString, KVImage> pictures_;
};

// The theme as code without a user interface sees it.
class KVThemeImages final : public ThemedImages {
  public:
    std::optional<ImageRef> themedImageNamed(const QString& name) const override;
    ImageRef themedIconAlertsNamedAlwaysConnected() const override;
};

}  // namespace pn
