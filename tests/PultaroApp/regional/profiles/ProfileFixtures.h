#pragma once
// Shared pieces of the profile suites: a temporary folder, a sub-profile with
// every setting set, regional queries over a document given as text, and
// alerts that record what they were asked.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/regional/profiles/KVProfileManagerAlerts.h"
#include "PultaroApp/regional/profiles/KVSubProfileFields.h"

// The proxy hosts and ports differ from one protocol to the next, so a swap such as 2121 for 8443
// shows up in a comparison. Only the generic pair repeats the web proxy.
inline KVSubProfileFields fullySetFields() {
    KVSubProfileFields f;
    f.apn = QStringLiteral("internet.movil.example");
    f.login = QStringLiteral("usuario");
    // Markup characters and a non-ASCII letter make this value sensitive to both XML escaping and
    // text encoding.
    f.password = QStringLiteral("s3cret <&> ñ");
    f.primaryDNS = QStringLiteral("10.0.0.1");
    f.secondaryDNS = QStringLiteral("10.0.0.2");
    f.searchDomains = QStringLiteral("example.com,example.org");
    f.selectionCriteria = QStringLiteral("default");
    f.httpProxyAddress = QStringLiteral("web.proxy");
    f.httpProxyPort = 8080;
    // Reading sets the generic pair from the web proxy, so it mirrors it.
    f.proxyAddress = f.httpProxyAddress;
    f.proxyPort = f.httpProxyPort;
    f.ftpProxyAddress = QStringLiteral("ftp.proxy");
    f.ftpProxyPort = 2121;
    f.httpsProxyAddress = QStringLiteral("secure.proxy");
    f.httpsProxyPort = 8443;
    f.socksProxyAddress = QStringLiteral("socks.proxy");
    f.socksProxyPort = 1080;
    f.rtspProxyAddress = QStringLiteral("rtsp.proxy");
    f.rtspProxyPort = 554;
    f.gopherProxyAddress = QStringLiteral("gopher.proxy");
    f.gopherProxyPort = 70;
    f.useBypassLocalAddresses = true;
    f.bypassLocalAddresses = QStringLiteral("*.local;169.254/16");
    f.sameProxyConfiguration = true;
    f.useFTPPassiveMode = true;
    f.askPassword = true;
    f.useDNS = true;
    f.useProxy = true;
    return f;
}

// A complete `wwan-connection` element as operators write them.
inline std::string connectionXml(const std::string& name, const std::string& condition = "default",
                                 const std::string& apn = "op.apn") {
    // The arguments are pasted in as they are, so a name holding an ampersand must arrive already
    // escaped or the element will not parse.
    return "<wwan-connection><name>" + name + "</name><profile condition=\"" + condition +
           "\"><auth-info><username>u</username><password></password><ask-password>0</ask-password></"
           "auth-info>"
           "<dns-info><manual-dns-server>0</manual-dns-server><dns-server-list><dns-server/><dns-server/>"
           "</dns-server-list><dns-suffixes><active>0</active><suffixes/></dns-suffixes></dns-info>"
           "<proxy-info><configuration>0</configuration></proxy-info><apn>" +
           apn + "</apn></profile></wwan-connection>";
}

inline void writeText(const QString& path, const std::string& text) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.data(), qint64(text.size()));
}

// A file that cannot be opened gives a marker text instead of an empty string, so a test can tell
// it from an empty file.
inline std::string readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

class FakeRegionalQueries final : public KVRegionalQueries {
  public:
    explicit FakeRegionalQueries(const std::string& body) {
        auto document = std::make_shared<pugi::xml_document>();
        // The wrapper supplies the single root element, so the body may hold several sibling
        // elements. pugixml parses its own copy of the text, so the temporary string may go away
        // afterwards.
        document->load_string(("<regional-info>" + body + "</regional-info>").c_str());
        document_ = document;
    }
    QString zone() const override { return QStringLiteral("latam"); }
    QString subZone() const override { return QStringLiteral("mx"); }

  protected:
    // Callers share ownership, so a document they hold outlives this object.
    std::shared_ptr<const pugi::xml_document> regionalDocument() const override { return document_; }

  private:
    std::shared_ptr<const pugi::xml_document> document_;
};

class RecordingAlerts final : public KVProfileManagerAlerts {
  public:
    struct Alert {
        QString message;
        QString informative;
        QStringList buttons;
    };
    int runWarningAlert(const QString& message, const QString& informative,
                        const QStringList& buttons) override {
        alerts.push_back({message, informative, buttons});
        return answer;
    }
    void presentError(const Error& error) override { errors.push_back(error); }
    // Unlike its name, this returns to the caller, so code after a fatal error still runs in a
    // test.
    void presentErrorAndTerminate(const Error& error) override { fatal.push_back(error); }

    // Read at the moment of each warning, so a test can change it between two alerts.
    int answer = 0;
    std::vector<Alert> alerts;
    std::vector<Error> errors;
    std::vector<Error> fatal;
};
