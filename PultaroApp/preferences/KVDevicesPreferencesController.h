#pragma once
// The Devices pane: a text about the devices the application works with,
// naming the application.

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>

#include "PultaroApp/preferences/contracts/KVPreferencesViewController.h"

class KVDevicesPreferencesController final : public KVPreferencesViewController {
  public:
    struct Services {
        std::function<QString(const QString&)> localize;
        // The regional application name.
        QString appName;
        QString subzone;
        QIcon image;
    };
    explicit KVDevicesPreferencesController(Services services);

    // The name up to the product's region word "Latam", the blank before it
    // kept; the whole name when it has none or begins with it.
    static QString nameBeforeRegionWord(const QString& appName);

    const QString& informativeText() const { return informativeText_; }
    const QStringList& noDevices() const { return noDevices_; }
    const QString& subzone() const { return subzone_; }

  protected:
    QWidget* makeView() override;

  private:
    QString subzone_;
    QString informativeText_;
    QStringList noDevices_;
};
