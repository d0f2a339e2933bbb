#pragma once
// The service list the regional manager fills at launch.

#include <QMap>
#include <QString>
#include <memory>
#include <vector>

#include "PultaroApp/services/KVServiceBase.h"

class ServiceRegistry {
  public:
    virtual ~ServiceRegistry() = default;
    virtual void addService(std::shared_ptr<KVServiceBase> service) = 0;
    virtual std::vector<std::shared_ptr<KVServiceBase>> services() const = 0;
    // Keyed by uid.
    virtual QMap<QString, std::shared_ptr<KVServiceBase>> servicesById() const = 0;
};
