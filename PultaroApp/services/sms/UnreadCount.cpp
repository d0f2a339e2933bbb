#include "PultaroApp/services/sms/UnreadCount.h"

#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "platform/defaults/Defaults.h"

namespace pn::sms {

UnreadCount::UnreadCount(ShortMessageStore& store, platform::Defaults& defaults, QObject* parent)
    : QObject(parent), store_(store), defaults_(defaults), count_(store.unreadCount()) {
    // A value left by an earlier run must not outlive the messages it spoke of.
    defaults_.set(kExistsUnreadSMSKey, plist::Value(count_ > 0));
    connect(&store_, &ShortMessageStore::messagesChanged, this, &UnreadCount::recount);
}

void UnreadCount::recount() {
    const int count = store_.unreadCount();
    if (count == count_) return;
    count_ = count;
    defaults_.set(kExistsUnreadSMSKey, plist::Value(count_ > 0));
    emit changed(count_);
}

}  // namespace pn::sms
