/*
 * Draws the profile editor over a test world with two profiles, one being edited and one that
 * holds the name used for the duplicate case. The shots go through the same steps: build the
 * world, open the edit sheet on a window, bring it into the state asked for and draw it. The state
 * decides what is drawn: the sheet, the sheet with the error box laid over it, or the proxy panel
 * alone. Nothing is carried over, as each shot has its own world, window and editor.
 */
#include "tools/uishot/ProfileEditorShots.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/preferences/connections/profiles/KVProfileEditorController.h"
#include "PultaroApp/preferences/connections/profiles/ProfileEditorTestSupport.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"

namespace uishot {

namespace {

// The three proxies differ in address or port, so separate proxies can be told apart from one
// proxy for all.
KVSubProfileFields filledFields() {
    KVSubProfileFields f;
    f.apn = QStringLiteral("internet.norvane.mx");
    f.login = QStringLiteral("norvane");
    f.password = QStringLiteral("norvane");
    f.askPassword = false;
    f.useDNS = true;
    f.primaryDNS = QStringLiteral("200.33.146.217");
    f.secondaryDNS = QStringLiteral("200.33.146.209");
    f.searchDomains = QStringLiteral("norvane.mx");
    f.useProxy = true;
    f.httpProxyAddress = QStringLiteral("proxy.norvane.mx");
    f.httpProxyPort = 8080;
    f.httpsProxyAddress = QStringLiteral("proxy.norvane.mx");
    f.httpsProxyPort = 8443;
    f.ftpProxyAddress = QStringLiteral("ftp-proxy.norvane.mx");
    f.ftpProxyPort = 2121;
    f.useBypassLocalAddresses = true;
    f.bypassLocalAddresses = QStringLiteral("*.local;169.254/16");
    f.useFTPPassiveMode = true;
    return f;
}

// DnsSection and Duplicate still draw the sheet; ProxyPanel and SameProxy draw only the panel.
enum class Show { Sheet, DnsSection, Duplicate, ProxyPanel, SameProxy };

struct Scene {
    QString subzone;
    bool isNew = false;
    Show show = Show::Sheet;
};

// `over` drawn onto `under`, centred across, below the name field it is about.
QImage overlay(QImage under, const QImage& over) {
    QPainter painter(&under);
    // Image sizes are in pixels, so they are divided by the ratio first: 1200 and 800 pixels at
    // ratio 2 are 600 and 400 units, which puts x at 100.
    const qreal x = (under.width() / under.devicePixelRatio() - over.width() / over.devicePixelRatio()) / 2;
    // A box wider than the sheet would give a negative x; it starts at the left edge instead.
    painter.drawImage(QPointF(std::max<qreal>(0, x), 56), over);
    return under;
}

QImage shoot(const Scene& scene, qreal scale) {
    profileeditortest::ProfileWorld world;
    KVSubProfileFields fresh;
    fresh.apn = QStringLiteral("internet.norvane.mx");
    KVProfilev2* profile = scene.isNew ? world.add(localized(QStringLiteral("New connection")), fresh)
                                       : world.add(QStringLiteral("Norvane Internet"), filledFields());
    // The name the duplicate case types in must already belong to another profile.
    world.add(QStringLiteral("Oficina"));

    QWidget window;
    window.resize(680, 520);
    window.show();
    KVProfileEditorController editor(localized);
    editor.setSubzone(scene.subzone);
    editor.beginEditSheet(profile, &window, &world.manager, KVProfileContext{}, scene.isNew, {});
    pn::ProfileEditorSheet& sheet = *editor.sheet();
    switch (scene.show) {
        case Show::Sheet:
            break;
        case Show::DnsSection:
            sheet.subProfileSectionTabs()->setCurrentIndex(1);
            break;
        case Show::Duplicate: {
            QLineEdit* name = sheet.nameField();
            // Selecting all makes the insert replace the old name; otherwise the text would be
            // added to it.
            name->selectAll();
            name->insert(QStringLiteral("Oficina"));
            editor.saveChanges();
            // Needs the save to have been refused, which the name taken above is there to bring
            // about.
            QMessageBox* error = editor.presentedError();
            error->adjustSize();
            return overlay(renderWidget(sheet, scale, kBackground), renderWidget(*error, scale, kBackground));
        }
        case Show::ProxyPanel:
        case Show::SameProxy: {
            editor.openProxyOptions();
            pn::ProfileProxyPanel& panel = *editor.advancedProxyPanel();
            // A click, unlike setChecked(), also emits clicked(), as a user's would.
            if (scene.show == Show::SameProxy) panel.sameProxyCheckBoxButton()->click();
            panel.adjustSize();
            return renderWidget(panel, scale, kBackground);
        }
    }
    return renderWidget(sheet, scale, kBackground);
}

}  // namespace

QList<std::pair<QString, QImage>> renderProfileEditorShots(qreal scale) {
    const QString mx = QStringLiteral("mx");
    return {{QStringLiteral("profile-editor-new"), shoot({mx, true, Show::Sheet}, scale)},
            {QStringLiteral("profile-editor-filled"), shoot({mx, false, Show::Sheet}, scale)},
            {QStringLiteral("profile-editor-dns"), shoot({mx, false, Show::DnsSection}, scale)},
            {QStringLiteral("profile-editor-uk"), shoot({QStringLiteral("gb"), true, Show::Sheet}, scale)},
            {QStringLiteral("profile-editor-duplicate"), shoot({mx, false, Show::Duplicate}, scale)},
            {QStringLiteral("profile-editor-proxy"), shoot({mx, false, Show::ProxyPanel}, scale)},
            {QStringLiteral("profile-editor-proxy-same"), shoot({mx, false, Show::SameProxy}, scale)}};
}

}  // namespace uishot
