#pragma once
// The settings view of the intranet and internet services: the service's
// description, its address, whether a press opens it in the browser, and
// whether it connects with a profile of its own, chosen in a pop-up of the
// profile list. Each control writes its setting at once; the view follows
// the service's settings and the profile list as they change.

#include <QWidget>
#include <functional>

class KVCustomizableUrlLauncherService;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class KVCustomizableUrlLauncherPreferencesController final : public QWidget {
    Q_OBJECT
  public:
    // `service` is not owned and outlives the view.
    KVCustomizableUrlLauncherPreferencesController(KVCustomizableUrlLauncherService& service,
                                                   std::function<QString(const QString& key)> localize,
                                                   QWidget* parent = nullptr);

    KVCustomizableUrlLauncherService& service() const { return service_; }

  private:
    void buildView();
    // Shows the service's settings and the profile list as they are now.
    void refresh();
    QString text(const QString& key) const;

    KVCustomizableUrlLauncherService& service_;
    std::function<QString(const QString& key)> localize_;
    QLabel* description_ = nullptr;
    QLineEdit* url_ = nullptr;
    QCheckBox* openBrowser_ = nullptr;
    QCheckBox* useCustomProfile_ = nullptr;
    QComboBox* profile_ = nullptr;
};

namespace pn::services {

// Makes the customizable services' settings view for the service asking.
inline std::function<QObject*(KVCustomizableUrlLauncherService&)> customizableSettingsViewMaker(
    std::function<QString(const QString& key)> localize) {
    return [localize = std::move(localize)](KVCustomizableUrlLauncherService& service) -> QObject* {
        return new KVCustomizableUrlLauncherPreferencesController(service, localize);
    };
}

}  // namespace pn::services
