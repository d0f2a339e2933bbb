#pragma once
// The one ordered list of operator services. Every insertion or removal
// sorts the list again by the positions of the services' uids in the user
// default "defaultdockOrder"; services missing from it keep to the end in
// the order they came.
//
// Main thread only.

#include <QStringList>

#include "PultaroApp/services/contracts/ServiceRegistry.h"

namespace platform {
class Defaults;
}

// Orders by the position of a uid in a list; a uid missing from the list
// counts as past its end, so two missing ones are the same.
class KVArraySortDecriptor {
  public:
    explicit KVArraySortDecriptor(QStringList order) : order_(std::move(order)) {}
    const QStringList& order() const { return order_; }
    // <0, 0 or >0 as `a` comes before, with or after `b`.
    int compare(const QString& a, const QString& b) const;

  private:
    QStringList order_;
};

class KVServiceManager final : public ServiceRegistry {
  public:
    explicit KVServiceManager(platform::Defaults& defaults) : defaults_(defaults) {}

    void addService(std::shared_ptr<KVService> service) override;
    void insertService(std::shared_ptr<KVService> service, std::size_t index);
    void removeService(std::size_t index);
    std::vector<std::shared_ptr<KVService>> services() const override { return services_; }
    QMap<QString, std::shared_ptr<KVService>> servicesById() const override;

    KVArraySortDecriptor sortDescriptor() const;
    void sortServices();

  private:
    platform::Defaults& defaults_;
    std::vector<std::shared_ptr<KVService>> services_;
};
