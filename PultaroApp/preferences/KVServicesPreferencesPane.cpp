#include "PultaroApp/preferences/KVServicesPreferencesPane.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "PultaroApp/services/ServiceRegistry.h"

namespace {

// Wide enough for the SMS settings' texts; a service's view may ask for more.
constexpr int kMinimumWidth = 560;

}  // namespace

KVServicesPreferencesPane::KVServicesPreferencesPane(const ServiceRegistry& services, QString title, QIcon image,
                                                     std::function<QString(const KVDockable&)> displayName)
    : KVPreferencesViewController(QStringLiteral("ServicesPreferencesPanel"), std::move(title),
                                  kServicesPreferencesPanelId, std::move(image)),
      services_(services),
      displayName_(std::move(displayName)) {}

QWidget* KVServicesPreferencesPane::makeView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("servicesPreferencesView"));
    auto* layout = new QVBoxLayout(view);
    serviceDetailsTabs_ = new QTabWidget(view);
    serviceDetailsTabs_->setObjectName(QStringLiteral("serviceDetailsTabs"));
    layout->addWidget(serviceDetailsTabs_);
    for (const auto& service : services_.services()) {
        if (!service) continue;
        auto* settings = qobject_cast<QWidget*>(service->preferencesController());
        if (!settings) continue;
        const QString name = displayName_ ? displayName_(*service) : service->name();
        const int index = serviceDetailsTabs_->addTab(settings, name);
        serviceDetailsTabs_->tabBar()->setTabData(index, service->uid());
    }
    // One service needs no tab bar above it.
    serviceDetailsTabs_->tabBar()->setVisible(serviceDetailsTabs_->count() > 1);
    view->resize(std::max(kMinimumWidth, view->sizeHint().width()), view->sizeHint().height());
    if (!pendingService_.isEmpty()) selectService(std::exchange(pendingService_, QString()));
    return view;
}

void KVServicesPreferencesPane::selectService(const QString& uid) {
    if (!serviceDetailsTabs_) {
        pendingService_ = uid;
        return;
    }
    // A uid without a tab leaves the selection as it is.
    const int index = static_cast<int>(serviceTabIdentifiers().indexOf(uid));
    if (index >= 0) serviceDetailsTabs_->setCurrentIndex(index);
}

QStringList KVServicesPreferencesPane::serviceTabIdentifiers() const {
    QStringList ids;
    if (!serviceDetailsTabs_) return ids;
    for (int i = 0; i < serviceDetailsTabs_->count(); ++i)
        ids << serviceDetailsTabs_->tabBar()->tabData(i).toString();
    return ids;
}

QString KVServicesPreferencesPane::selectedServiceIdentifier() const {
    if (!serviceDetailsTabs_ || serviceDetailsTabs_->currentIndex() < 0) return {};
    return serviceDetailsTabs_->tabBar()->tabData(serviceDetailsTabs_->currentIndex()).toString();
}
