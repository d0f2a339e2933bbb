/*
 * Draws the news window once on each of its two tabs, then adds the update check's pictures under
 * a prefix. NewsScene writes ready-made entries into in-memory defaults, builds the controller
 * over those defaults and the window over the controller. The blocks then choose the tab and the
 * entry through the controller, not through the window's own widgets. Each block has its own
 * scene, so entries read or selected in one do not affect the other.
 */
#include "tools/uishot/NewsShots.h"
#include "tools/uishot/UpdateCheckShots.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <memory>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/services/news/PNNewsController.h"
#include "PultaroApp/services/news/ui/PNNewsWindow.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"

namespace uishot {

namespace {

using pn::news::NewsEntries;
using pn::news::NewsEntry;

// Answers each alert at once and keeps nothing, so an alert raised by the controller can neither
// block the scene nor appear in a picture.
class SceneAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString&, const QString&, const QString&, const QString&) override {
        return true;
    }
    void presentErrorAndTerminate(const Error&) override {}
};

// Makes one entry from the parts that differ between the samples. The guid has two uses: it
// identifies the entry and ends its link, so "n-1" gives a link ending in "novedades/n-1".
NewsEntry entry(const char* guid, const QString& title, const QString& description, const QString& category,
                int day, bool read) {
    NewsEntry made;
    made.guid = QString::fromLatin1(guid);
    made.title = title;
    made.description = description;
    made.category = category;
    made.link = QStringLiteral("https://www.norvane.example/novedades/") + made.guid;
    // Only the day varies: 8 gives 8 December 2026 at 09:30 UTC. It must lie between 1 and 31, or
    // the date is invalid. Fixed dates keep the pictures the same from one run to the next.
    made.pubDate = QDateTime(QDate(2026, 12, day), QTime(9, 30), Qt::UTC);
    made.read = read;
    return made;
}

struct NewsScene {
    NewsScene() {
        NewsEntries news;
        // One entry is read and two are unread, which gives the tab a count to show. Entries are
        // stored by guid, so a repeated guid would overwrite the earlier entry instead of adding
        // one.
        for (const NewsEntry& e :
             {entry(
                  "n-1", QStringLiteral("Nuevas tarifas de Internet Móvil"),
                  QStringLiteral("Desde el 1 de diciembre, el plan de 5 GB cuesta lo mismo que el de 3 GB."),
                  QStringLiteral("news"), 1, true),
              entry("n-2", QStringLiteral("Más cobertura 4G en Guadalajara y Monterrey"),
                    QStringLiteral(
                        "Ampliamos la red en 40 municipios. Consulte el mapa de cobertura en nuestro sitio."),
                    QStringLiteral("news"), 8, false),
              entry("n-3", QStringLiteral("Recargas dobles este fin de semana"),
                    QStringLiteral("Recargue 100 pesos y reciba el doble de datos hasta el domingo."),
                    QStringLiteral("news"), 11, false)})
            news[e.guid] = e;
        // Each update has a category of its own, for connections, hotspots and favorites, so all
        // three kinds appear in the list. The hotspot one is already read.
        NewsEntries updates;
        for (const NewsEntry& e : {entry("u-1", QStringLiteral("Perfiles de conexión actualizados"),
                                         QStringLiteral("Nuevo punto de acceso para los módems 4G."),
                                         QStringLiteral("update-connections"), 9, false),
                                   entry("u-2", QStringLiteral("Lista de puntos de acceso Wi-Fi"),
                                         QStringLiteral("1.200 puntos de acceso nuevos en México."),
                                         QStringLiteral("update-hotspots"), 10, true),
                                   entry("u-3", QStringLiteral("Favoritos del operador"),
                                         QStringLiteral("Accesos directos a Mi cuenta y a Recargas."),
                                         QStringLiteral("update-favorites"), 12, false)})
            updates[e.guid] = e;
        // Both lists are saved in their plist form before the controller is created, so that they
        // are there for it to load. The two keys must be the ones the controller reads.
        defaults.set("rssOldItems", pn::news::entriesToPlist(news));
        defaults.set("updateOldItems", pn::news::entriesToPlist(updates));
        // The last argument, 1 November 2026, is earlier than all the sample entries, which are
        // dated from 1 to 12 December.
        controller = std::make_unique<PNNewsController>(PNNewsController::Services{
            defaults, scheduler, center, network, workspace, alerts, localized,
            [] { return QStringLiteral("Norvane"); }, [] { return std::optional<QString>(); }, QString(),
            QDateTime(QDate(2026, 11, 1), QTime(0, 0), Qt::UTC)});
        window = std::make_unique<pn::news::PNNewsWindow>(*controller, localized);
        // A fixed size keeps both pictures the same size whatever the entries' text would ask for.
        window->resize(620, 440);
    }

    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::RecordingWorkspace workspace;
    SceneAlerts alerts;
    QNetworkAccessManager network;
    // Declared after the services and before the window: destruction runs in reverse, so the
    // window goes first, then the controller it refers to, then the services.
    std::unique_ptr<PNNewsController> controller;
    std::unique_ptr<pn::news::PNNewsWindow> window;
};

}  // namespace

QList<std::pair<QString, QImage>> renderNewsShots(qreal scale) {
    QList<std::pair<QString, QImage>> shots;
    {
        NewsScene scene;
        scene.window->showWindow();
        // Picks an unread entry from the middle of the dates, so the window shows an entry's
        // details beside the list.
        scene.controller->selectNews(QStringLiteral("n-2"));
        shots.append({QStringLiteral("window-news"), render(*scene.window, scale)});
    }
    {
        NewsScene scene;
        // The tab is switched before the update is selected, so the selection is made on the tab
        // that is drawn.
        scene.controller->setTab(pn::news::kUpdatesTab);
        scene.controller->selectUpdate(QStringLiteral("u-1"));
        shots.append({QStringLiteral("window-updates"), render(*scene.window, scale)});
    }
    // The prefix tells these pictures apart from the two above, whose names start with "window-".
    for (auto& [name, image] : renderUpdateCheckShots(scale)) shots.append({QStringLiteral("update-") + name, image});
    return shots;
}

}  // namespace uishot
