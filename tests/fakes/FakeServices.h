/*
 * Replaces the operator services with objects that do no work but log what is asked of them. A
 * factory call yields a FakeService with the uid and class name the real one would be known by,
 * the registry stores such services, and running one or opening its window adds a line to the same
 * recorder. The login, favourites and USSD fakes stand apart from that path and are steered or
 * read through public fields. The recorder is held by reference and must outlive the fakes,
 * including services still held through shared pointers.
 */
#pragma once
// Recording stand-ins for the operator services: the service list, the
// service classes' factory, and the services it makes.

#include <QMap>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/services/contracts/KVNimbusManager.h"
#include "PultaroApp/services/contracts/KVService.h"
#include "PultaroApp/services/contracts/RegionalServiceFactory.h"
#include "PultaroApp/services/contracts/ServiceRegistry.h"
#include "PultaroApp/services/USSDAnswerReceiver.h"
#include "PultaroApp/services/favourites/FavouriteDocumentImport.h"
#include "fakes/CallRecorder.h"

// Logs no uid, so a test with several services cannot tell from this line whose window was opened.
class FakePrepayWindow final : public PrepayWindowControlling {
  public:
    explicit FakePrepayWindow(CallRecorder& recorder) : recorder_(recorder) {}
    void orderFrontGuthabenAufladen() override {
        recorder_.record("prepayWindow.orderFrontGuthabenAufladen");
    }

  private:
    CallRecorder& recorder_;
};

class FakeService final : public KVService {
  public:
    FakeService(CallRecorder& recorder, QString uid, QString className)
        : recorder_(recorder), uid_(std::move(uid)), className_(std::move(className)), window_(recorder) {}

    QString uid() const override { return uid_; }
    void run() override { recorder_.record("service.run " + uid_); }
    // Points into the service itself, so it is never null and stays valid only as long as the
    // service lives.
    PrepayWindowControlling* windowController() override { return &window_; }
    // An addition for tests: one FakeService type stands for every service class, so this text
    // tells which class was asked for.
    const QString& className() const { return className_; }

  private:
    CallRecorder& recorder_;
    QString uid_;
    QString className_;
    FakePrepayWindow window_;
};

class FakeServiceRegistry final : public ServiceRegistry {
  public:
    explicit FakeServiceRegistry(CallRecorder& recorder) : recorder_(recorder) {}
    void addService(std::shared_ptr<KVService> service) override;
    // Answers a copy of the list that shares the services themselves, so a caller may add services
    // while walking through it.
    std::vector<std::shared_ptr<KVService>> services() const override { return services_; }
    QMap<QString, std::shared_ptr<KVService>> servicesById() const override;

  private:
    CallRecorder& recorder_;
    std::vector<std::shared_ptr<KVService>> services_;
};

// Records each creation as "create <class> <arguments>" and answers a
// FakeService. A url launcher without exactly one "url" is refused, as the
// real class refuses it.
class FakeServiceFactory final : public RegionalServiceFactory {
  public:
    explicit FakeServiceFactory(CallRecorder& recorder) : recorder_(recorder) {}

    std::shared_ptr<KVService> urlLauncherFromXmlElement(const XmlElementView& element,
                                                             bool installedByDefault) override;
    std::shared_ptr<KVService> smsDirectService(const SmsServiceSettings& settings) override;
    std::shared_ptr<KVService> mobilityPlanService(bool installedByDefault,
                                                       const QString& title) override;
    std::shared_ptr<KVService> customizableUrlLauncherService(
        const CustomizableUrlLauncherSettings& settings) override;
    std::shared_ptr<KVService> favoritesService(bool installedByDefault) override;
    std::shared_ptr<KVService> prepayCZService(bool installedByDefault) override;
    std::shared_ptr<KVService> prepayDEService(bool installedByDefault,
                                                   const std::optional<QString>& topUpUrl) override;
    std::shared_ptr<KVService> prepayTarvoService(bool installedByDefault,
                                                      const std::optional<QString>& topUpUrl) override;
    std::shared_ptr<KVService> selfcareCZService(bool installedByDefault,
                                                     const std::optional<QString>& selfCareUrl) override;
    std::shared_ptr<KVService> prepayESService(bool installedByDefault, PrepayESControlling& window) override;
    std::shared_ptr<KVService> guardisGlobalService(const QString& id, bool installedByDefault) override;
    std::shared_ptr<KVService> guardisService(const QString& nameKey,
                                                  const std::optional<QString>& url) override;

    // One entry per call, in call order, with the settings as passed in; the log lines carry only
    // part of them.
    std::vector<SmsServiceSettings> smsSettings;
    std::vector<CustomizableUrlLauncherSettings> customizableSettings;

  private:
    // The common end of the creating methods: writes the "create" line and returns the service, so
    // a method that refuses must return before it.
    std::shared_ptr<KVService> make(const QString& uid, const QString& className,
                                        const QString& arguments);

    CallRecorder& recorder_;
};

// Serves the one network "Harbourzone"; records each login and answers `loginSucceeds`.
class FakeNimbusManager final : public KVNimbusManager {
  public:
    explicit FakeNimbusManager(CallRecorder& recorder) : recorder_(recorder) {}
    // The comparison is exact and minds upper and lower case: "harbourzone" is not supported.
    bool supportsSSID(const QString& ssid) const override { return ssid == QStringLiteral("Harbourzone"); }
    bool wispLoginWithImsi(const std::optional<QString>& imsi, const QString& mac, Error* error,
                           const std::atomic<bool>* stop) override;
    void wifiNetworkChanged(bool enabled, const QString& ssid) override {
        // Gives 10 only if enabled is true and the name is the supported one; a call with (true,
        // "Home") or (false, "Harbourzone") gives 0. The change is not logged, so a test reads
        // this field.
        state = enabled && supportsSSID(ssid) ? 10 : 0;
    }

    // Holds for every later login until the test changes it; set to false, it also makes
    // wispLoginWithImsi fill in the error.
    bool loginSucceeds = true;
    int state = 0;

  private:
    CallRecorder& recorder_;
};

// Records the files it is asked to import and answers `imports`.
class FakeFavouriteManager final : public FavouriteDocumentImport {
  public:
    explicit FakeFavouriteManager(CallRecorder& recorder) : recorder_(recorder) {}
    bool importFavouriteDocument(const QString& path) override {
        // The path is only logged, never opened, so the file need not exist.
        recorder_.record("favourites.import " + path);
        return imports;
    }
    bool imports = true;

  private:
    CallRecorder& recorder_;
};

// Keeps the USSD answers it receives, in order.
class FakeUSSDAnswerReceiver final : public USSDAnswerReceiver {
  public:
    // A missing answer is stored as an entry too, so the size of the list equals the number of
    // calls and an empty text can be told from none.
    void ussdAnswerReceived(const std::optional<QString>& answer) override { answers.push_back(answer); }
    std::vector<std::optional<QString>> answers;
};

// "(none)" for a missing optional text.
QString describe(const std::optional<QString>& text);
