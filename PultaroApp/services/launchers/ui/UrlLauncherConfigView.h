#pragma once
// The settings view of a service that has no settings (a fixed operator link,
// the security suite's entries): one sentence that says so.

#include <QWidget>
#include <functional>

class UrlLauncherConfigView final : public QWidget {
    Q_OBJECT
  public:
    explicit UrlLauncherConfigView(const std::function<QString(const QString& key)>& localize,
                                   QWidget* parent = nullptr);
};

namespace pn::services {

// Makes the plain view, for the services that have no settings.
inline std::function<QObject*()> plainSettingsViewMaker(std::function<QString(const QString& key)> localize) {
    return [localize = std::move(localize)]() -> QObject* { return new UrlLauncherConfigView(localize); };
}

}  // namespace pn::services
