#pragma once
// The service list the regional manager fills at launch.

#include <QMap>
#include <QString>
#include <memory>
#include <vector>

#include "PultaroApp/services/contracts/KVService.h"

class ServiceRegistry {
  public:
    virtual ~ServiceRegistry() = default;
    virtual void addService(std::shared_ptr<KVService> service) = 0;
    virtual std::vector<std::shared_ptr<KVService>> services() const = 0;
    // Keyed by uid.
    virtual QMap<QString, std::shared_ptr<KVService>> servicesById() const = 0;
};
