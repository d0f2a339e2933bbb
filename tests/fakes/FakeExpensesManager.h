#pragma once
// An expenses manager that does what the shared object store relies on: it
// registers its configuration when the store is about to build its stack.
// Its store holds no tables.

#include "PultaroApp/expenses/KVExpensesManager.h"
#include "PultaroApp/regional/profiles/KVCoreDataManager.h"
#include "fakes/CallRecorder.h"

class FakeExpensesManager final {
  public:
    FakeExpensesManager(CallRecorder& recorder, platform::NotificationCenter& notifications,
                        KVCoreDataManager& store,
                        objectstore::StoreType type = objectstore::StoreType::InMemory)
        : notifications_(notifications) {
        observer_ = notifications_.addObserver(
            nullptr, KVCoreDataManangerWillConfigureNotification, {},
            [&recorder, &store, type](const platform::Notification&) {
                recorder.record("expenses.addConfiguration " + pn::kExpensesStoreConfiguration);
                store.addConfiguration(pn::kExpensesStoreConfiguration,
                                       {pn::kExpensesStoreConfiguration.toStdString(), 1,
                                        [](objectstore::Database&, int, std::string&) { return true; }},
                                       type);
            });
    }
    ~FakeExpensesManager() { notifications_.removeObserver(observer_); }
    FakeExpensesManager(const FakeExpensesManager&) = delete;
    FakeExpensesManager& operator=(const FakeExpensesManager&) = delete;

  private:
    platform::NotificationCenter& notifications_;
    platform::NotificationCenter::ObserverId observer_ = 0;
};
