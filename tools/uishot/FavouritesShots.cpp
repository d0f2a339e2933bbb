/*
 * Renders the favourites window, the settings view, the editor sheet and the message boxes they
 * raise. Each shot function builds a FavouritesWorld of its own, which loads operator favourites
 * from XML, adds three user favourites and wires the list's services; the function then selects or
 * edits through the list and renders the result. Boxes are found as children of the widget that
 * presented them and painted over its picture by withBox(). This works because the calls that open
 * a sheet or a box return while it is still open.
 */
#include "tools/uishot/FavouritesShots.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTableView>
#include <memory>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/widgets/panels/WindowModalProfilesPanels.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/services/favourites/FavouriteFixtures.h"
#include "PultaroApp/services/favourites/ui/KVFavoritesPreferencesController.h"
#include "PultaroApp/services/favourites/ui/KVFavouritesWindowController.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"

namespace uishot {

namespace {

using namespace pn::favourites;

// A default profile with empty credentials, no password prompt, and manual DNS servers, DNS
// suffixes and proxy switched off; operatorFavourites() appends it after the connections.
const std::string kProfileTemplate =
    "<wwan-prototype><profile condition=\"default\"><auth-info><username/><password/><ask-password>0"
    "</ask-password></auth-info><dns-info><manual-dns-server>0</manual-dns-server><dns-suffixes><active>0</"
    "active><suffixes/></dns-suffixes></dns-info><proxy-info><configuration>0</configuration></proxy-info>"
    "<apn>internet.example</apn></profile></wwan-prototype>";

std::string operatorFavourites() {
    // The three favourites name the connection "Internet Móvil", which is defined further down
    // under exactly that name; the two spellings have to stay equal. The pieces are sibling
    // elements with no common root.
    return "<user-profile name=\"default\"/><favorite-list name=\"Default\">" +
           favouriteXml("Portal Norvane", "https://www.norvane.example/", "Internet Móvil") +
           favouriteXml("Mi cuenta", "https://cuenta.norvane.example/", "Internet Móvil") +
           favouriteXml("Recargas", "https://recargas.norvane.example/", "Internet Móvil") + "</favorite-list>" +
           connectionXml("Internet Móvil") + connectionXml("Oficina") + kProfileTemplate;
}

// The box a sheet presented, drawn over the window at `top` (below zero: at
// the bottom).
QImage withBox(QWidget& under, QWidget* parent, qreal top, qreal scale) {
    QImage image = render(under, scale);
    auto* box = parent ? parent->findChild<QMessageBox*>() : nullptr;
    // When no box was presented the plain picture is returned, so the shot still appears, just
    // without the box.
    if (!box) return image;
    box->adjustSize();
    const QImage over = render(*box, scale);
    QPainter painter(&image);
    // QImage sizes are in device pixels while the painter works in logical units, hence the
    // division. A picture 960 pixels wide at ratio 2 counts as 480, and a box 300 wide is then
    // placed at x = 90.
    const qreal x = (image.width() / image.devicePixelRatio() - over.width() / over.devicePixelRatio()) / 2;
    const qreal y = top >= 0 ? top : image.height() / image.devicePixelRatio() - over.height() / over.devicePixelRatio();
    // The clamp keeps the left and top edges visible when the box is larger than what lies under
    // it.
    painter.drawImage(QPointF(std::max<qreal>(0, x), std::max<qreal>(0, y)), over);
    return image;
}

// The managers, the window and the settings view of one scene.
struct FavouritesWorld {
    explicit FavouritesWorld(const QString& zone) : fixture(operatorFavourites()) {
        // The manager is made and loaded before the window, whose services refer to it. The user
        // favourites follow the load and are stored by a single save() at the end.
        fixture.manager = std::make_unique<KVFavouriteManager>(KVFavouriteManager::Environment{
            fixture.regional, *fixture.coreData, fixture.defaults, fixture.notifications, fixture.alerts, localized});
        profiles.loadProfiles();
        fixture.manager->loadFavourites();
        window = std::make_unique<KVFavouritesWindowController>(KVFavouritesWindowController::Services{
            listServices(zone), {}, {}});
        addUser("Banco en línea", KVFavouriteTypeWeb, "https://banco.example/", {});
        addUser("Tarifas 2027", KVFavouriteTypeFile, {}, "/home/usuario/Documentos/tarifas-2027.pdf");
        addUser("Copia de contactos", KVFavouriteTypeFile, {}, "/home/usuario/copia.tar.gz");
        fixture.manager->save();
    }

    // Also used by preferencesShot(), which puts a second list on the same managers. The result
    // holds references into this object and a callback capturing `this`, so the world has to stay
    // in place and outlive whatever receives it. A zone other than "latam" gets the subzone "gb".
    FavouritesList::Services listServices(const QString& zone) {
        return {*fixture.manager,
                &profiles,
                panels,
                fixture.notifications,
                localized,
                {zone, zone == QLatin1String("latam") ? QStringLiteral("mx") : QStringLiteral("gb"),
                 QStringLiteral("Norvane Conecta Latam"), false},
                {operatorFavouriteImage(zone), fileTypeImage(QStringLiteral("html"))},
                [this](KVFavourite&) { return launchTaken; }};
    }

    void addUser(const char* name, int type, const QString& url, const QString& file) {
        // The favourite comes from the manager and is filled in place, so nothing has to be added
        // to a list here.
        KVFavourite* favourite = fixture.manager->createNewUserDefinedFavourite();
        favourite->setName(QString::fromUtf8(name));
        KVSubFavourite* sub = favourite->subFavourite();
        sub->setType(type);
        sub->setUrl(url);
        sub->setFile(file);
        // Has to agree with the type: the address for a web favourite, the path for a file.
        // "Tarifas 2027" thus carries its path here and an empty address.
        sub->setUrlOrFile(type == KVFavouriteTypeWeb ? url : file);
    }

    QWidget& shownWindow() {
        // Shown first and resized afterwards, so the shots come out at 480 by 400 whatever size
        // showing gives the window. The controller keeps the window, and the reference is good
        // while the world lives.
        window->showWindow();
        QWidget* shown = window->window();
        shown->resize(480, 400);
        return *shown;
    }

    // The members below depend on this order: profiles is built from the fixture, and window from
    // all of them. Destruction runs the other way, so the window goes first.
    FavouriteManagerFixture fixture;
    KVProfileManager profiles{{{fixture.regional, *fixture.coreData, fixture.defaults, fixture.notifications,
                                fixture.alerts, localized},
                               fixture.dir.path(),
                               {}}};
    pn::profiles::WindowModalProfilesPanels panels{localized};
    std::unique_ptr<KVFavouritesWindowController> window;
    bool launchTaken = true;  // false: a launch is refused by the target check
};

QImage windowShot(const QString& zone, qreal scale) {
    FavouritesWorld world(zone);
    QWidget& window = world.shownWindow();
    // A user favourite, present in both zones because the constructor adds it regardless of the
    // zone.
    world.window->list().selectFavourite(world.fixture.manager->favouriteFromName(QStringLiteral("Tarifas 2027")));
    return render(window, scale);
}

QImage preferencesShot(qreal scale) {
    FavouritesWorld world(QStringLiteral("latam"));
    // Declared after the world and so destroyed before the managers it refers to. The world's own
    // window exists but is not shown.
    KVFavoritesPreferencesController view(world.listServices(QStringLiteral("latam")));
    view.resize(520, 320);
    view.list().selectFavourite(world.fixture.manager->favouriteFromName(QStringLiteral("Portal Norvane")));
    return render(view, scale);
}

// Clash starts like New and then tries to save under a name already taken.
enum class EditorScene { New, Edit, Clash };

QImage editorShot(EditorScene scene, qreal scale) {
    FavouritesWorld world(QStringLiteral("latam"));
    QWidget& window = world.shownWindow();
    FavouritesList& list = world.window->list();
    if (scene == EditorScene::Edit) {
        // Editing works on the selection, so the favourite has to be selected first.
        list.selectFavourite(world.fixture.manager->favouriteFromName(QStringLiteral("Tarifas 2027")));
        list.editSelectedFavourite();
    } else {
        list.createNewFavourite();
    }
    QDialog* sheet = list.editor().sheet();
    // If no editor opened, the window itself is pictured.
    if (!sheet) return render(window, scale);
    sheet->adjustSize();
    if (scene != EditorScene::Clash) return render(*sheet, scale);
    auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("nameField"));
    // The name of an operator favourite loaded by the world, so saveChanges() meets a duplicate
    // and presents its message over the sheet.
    name->setText(QStringLiteral("Portal Norvane"));
    list.editor().saveChanges();
    // Below the name field, which shows the name refused.
    return withBox(*sheet, sheet, -1, scale);
}

QImage importQuestionShot(qreal scale) {
    FavouritesWorld world(QStringLiteral("latam"));
    QWidget& window = world.shownWindow();
    const QString file = world.fixture.path("promociones.kova");
    // The favourite and the connection share the name "Promociones", so the file brings a profile
    // that the import can offer. The file lies in the fixture's own directory.
    writeText(file, exchangeFile(favouriteXml("Promociones", "https://promo.norvane.example/", "Promociones") +
                                 connectionXml("Promociones")));
    world.window->list().importFavouriteFromFile(file);
    return withBox(window, &window, 56, scale);
}

QImage refusedLaunchShot(qreal scale) {
    FavouritesWorld world(QStringLiteral("latam"));
    QWidget& window = world.shownWindow();
    // The launch callback reads this flag when it is called, so changing it after the window was
    // built still takes effect, provided it happens before launchFavorite().
    world.launchTaken = false;
    FavouritesList& list = world.window->list();
    list.selectFavourite(world.fixture.manager->favouriteFromName(QStringLiteral("Copia de contactos")));
    list.launchFavorite();
    return withBox(window, &window, 56, scale);
}

}  // namespace

QList<std::pair<QString, QImage>> renderFavouritesShots(qreal scale) {
    // Every entry builds its own world, so a selection, an import or an open editor in one shot
    // does not show in another.
    return {{QStringLiteral("window-latam"), windowShot(QStringLiteral("latam"), scale)},
            {QStringLiteral("window-kyrauk"), windowShot(QStringLiteral("kyrauk"), scale)},
            {QStringLiteral("preferences"), preferencesShot(scale)},
            {QStringLiteral("editor-new"), editorShot(EditorScene::New, scale)},
            {QStringLiteral("editor-edit"), editorShot(EditorScene::Edit, scale)},
            {QStringLiteral("editor-clash"), editorShot(EditorScene::Clash, scale)},
            {QStringLiteral("import-question"), importQuestionShot(scale)},
            {QStringLiteral("launch-refused"), refusedLaunchShot(scale)}};
}

}  // namespace uishot
