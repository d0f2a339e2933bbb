#pragma once
// Shared pieces of the favourites suites: `favorite` elements as operators
// and exchange files write them, regional queries over a document given as
// text (with its subzone), and a manager over a store in a temporary folder.

#include <QTemporaryDir>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/regional/profiles/KVCoreDataManager.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/regional/profiles/ProfileFixtures.h"
#include "PultaroApp/services/favourites/KVFavouriteManager.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

// A complete `favorite` element; `extra` goes inside it, `attributes` on it.
inline std::string favouriteXml(const std::string& name, const std::string& url = "https://a.example/",
                                const std::string& connection = "Internet", const std::string& attributes = "") {
    return "<favorite" + attributes + "><name>" + name + "</name><type>0</type><url>" + url +
           "</url><file></file><use-connection>1</use-connection><show-as-service>0</show-as-service>"
           "<connection-name>" + connection + "</connection-name></favorite>";
}

inline std::string exchangeFile(const std::string& favourites) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kova country=\"mx\">" + favourites + "</kova>";
}

class FavouriteRegionalQueries final : public KVRegionalQueries {
  public:
    FavouriteRegionalQueries(const std::string& body, QString subZone = QStringLiteral("mx"))
        : subZone_(std::move(subZone)) {
        auto document = std::make_shared<pugi::xml_document>();
        document->load_string(("<regional-info>" + body + "</regional-info>").c_str());
        document_ = document;
    }
    QString zone() const override { return QStringLiteral("latam"); }
    QString subZone() const override { return subZone_; }

  protected:
    std::shared_ptr<const pugi::xml_document> regionalDocument() const override { return document_; }

  private:
    QString subZone_;
    std::shared_ptr<const pugi::xml_document> document_;
};

// The regional document of the tests: a default user, whose list holds two
// operator favourites and one that lacks required elements, and another list.
// The default user's template is the first favourite.
inline std::string regionalFavourites() {
    return "<user-profile name=\"default\"/><favorite-list name=\"Default\">" + favouriteXml("Portal") + favouriteXml("Cuenta") +
           "<favorite><name>Broken</name><url>u</url></favorite></favorite-list>"
           "<favorite-list name=\"Empresas\">" + favouriteXml("Empresas") + "</favorite-list>";
}

// A manager over a store in its own folder; a second manager on the same
// folder stands for the next start of the application.
struct FavouriteManagerFixture {
    explicit FavouriteManagerFixture(const std::string& regionalBody = regionalFavourites(),
                                     const QString& subZone = QStringLiteral("mx"))
        : regional(regionalBody, subZone) {
        restart();
    }
    // A new store stack and manager over the same folder and defaults.
    void restart() {
        manager.reset();
        coreData = std::make_unique<KVCoreDataManager>(notifications, dir.path(),
                                                       [this](const Error& e) { alerts.presentError(e); });
        manager = std::make_unique<KVFavouriteManager>(KVFavouriteManager::Environment{
            regional, *coreData, defaults, notifications, alerts, [](const QString& key) { return key; }});
    }
    QStringList names() const {
        QStringList list;
        for (const auto& favourite : manager->favourites()) list << favourite->name();
        return list;
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    std::string defaultString(const QString& key) const { return defaults.string(key.toStdString()).value_or("<unset>"); }

    QTemporaryDir dir;
    FavouriteRegionalQueries regional;
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    RecordingAlerts alerts;
    std::unique_ptr<KVCoreDataManager> coreData;
    std::unique_ptr<KVFavouriteManager> manager;
};
