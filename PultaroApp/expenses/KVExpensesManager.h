#pragma once
// What the rest of the application relies on of the expenses manager, which
// keeps the traffic and expense accounts. It keeps them in an object-store
// configuration of its own, which it registers with the shared object store
// when the store announces that it is about to build its stack
// ("KVCoreDataManangerWillConfigureNotification"). Nothing else of it is
// called from outside the accounting.

#include <QString>

namespace pn {

inline const QString kExpensesStoreConfiguration = QStringLiteral("Expenses");

}  // namespace pn
