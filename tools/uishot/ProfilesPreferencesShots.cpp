#include "tools/uishot/ProfilesPreferencesShots.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/preferences/connections/ConnectionsPaneNetwork.h"
#include "PultaroApp/preferences/connections/profiles/KVProfilePreferencesController.h"
#include "PultaroApp/preferences/connections/profiles/ProfileEditing.h"
#include "PultaroApp/preferences/connections/profiles/ProfilesViewPanels.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/ProfileFixtures.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/RenderWidget.h"

namespace uishot {

namespace {

QString localized(const QString& key) {
    return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(key);
}

QImage render(QWidget& widget, qreal scale) { return renderWidget(widget, scale, QColor(0xec, 0xec, 0xec)); }

const std::string kTemplate =
    "<wwan-prototype><profile condition=\"default\"><auth-info><username/><password/><ask-password>0"
    "</ask-password></auth-info><dns-info><manual-dns-server>0</manual-dns-server><dns-suffixes><active>0</"
    "active><suffixes/></dns-suffixes></dns-info><proxy-info><configuration>0</configuration></proxy-info>"
    "<apn>internet.example</apn></profile></wwan-prototype>";

// Connected with the operator's profile over the modem.
class ShotNetwork final : public pn::ConnectionsPaneNetwork {
  public:
    QVariantList orderedInterfaces() const override { return {}; }
    bool changeServiceOrder(const QStringList&, QString*) override { return false; }
    void orderChangedInterfaces() override {}
    bool isConnecting() const override { return false; }
    QString connectingTechnology() const override { return {}; }
    bool isDisconnecting() const override { return false; }
    bool wwanHasActiveLink() const override { return true; }
    QString actualProfileName() const override { return QStringLiteral("Internet Móvil"); }
    std::optional<ModemDetails> wwanModem() const override { return std::nullopt; }
    KVWIFIDevice* wifiDevice() const override { return nullptr; }
};

class NoEditor final : public pn::ProfileEditing {
  public:
    void setSubzone(const QString&) override {}
    void beginEditSheet(KVProfilev2*, QWidget*, KVProfileManager*, const KVProfileContext&, bool,
                        std::function<void(int, KVProfilev2*)>) override {}
};

class NoPanels final : public pn::profiles::ProfilesViewPanels {
  public:
    void runAlert(QWidget*, const Alert&, std::function<void(int)>) override {}
    void presentError(QWidget*, const Error&) override {}
    void chooseFileToOpen(QWidget*, const QString&, const QString&, std::function<void(const QString&)>) override {}
    void chooseFileToSave(QWidget*, const QString&, const QString&, std::function<void(const QString&)>) override {}
};

// The view over two operator profiles and two of the user's, the third row selected.
QImage shootProfiles(const KVProfilePreferencesController::Regional& regional, qreal scale) {
    QTemporaryDir folder;
    writeText(QDir(folder.path()).filePath(QStringLiteral("Profilesv2.xml")),
              "<kova export=\"connection\">" + connectionXml("Casa") + connectionXml("Oficina centro") + "</kova>");
    FakeRegionalQueries queries(connectionXml("Internet Móvil") + connectionXml("Internet Prepago", "is-prepaid") +
                                kTemplate);
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications(scheduler);
    platform::Defaults defaults = platform::Defaults::inMemory();
    RecordingAlerts alerts;
    KVCoreDataManager coreData(notifications, folder.path(), [](const Error&) {});
    KVProfileManager manager({queries, coreData, defaults, notifications, alerts, localized, folder.path(), {}});
    manager.loadProfiles();
    ShotNetwork network;
    NoEditor editor;
    NoPanels panels;
    platform::RecordingWorkspace workspace;
    KVProfilePreferencesController view({&manager, network, editor, panels, defaults, notifications, workspace,
                                         localized, regional,
                                         QStringLiteral("/home/usuario/.local/share/Pultaro Norvane Latam/Logs/"
                                                        "kovalog.txt"),
                                         QIcon()});
    QWidget* widget = view.view();
    view.selectRow(2);
    widget->resize(560, widget->sizeHint().height());
    widget->show();
    return render(*widget, scale);
}

}  // namespace

QList<std::pair<QString, QImage>> renderProfilesPreferencesShots(qreal scale) {
    const KVProfilePreferencesController::Regional latam{
        "latam", "mx", "Pultaro Norvane Latam", "2.4.1", true, "logs@operador.example", "es-MX"};
    const KVProfilePreferencesController::Regional gb{"kyrauk", "gb", "Pultaro Norvane", "2.4.1", false, {}, "en-GB"};
    return {{QStringLiteral("profiles"), shootProfiles(latam, scale)},
            {QStringLiteral("profiles-uk"), shootProfiles(gb, scale)}};
}

}  // namespace uishot
