#pragma once
// The number of received messages not yet read, kept current with the store:
// recounted after every change the store commits, announced when it differs,
// and written to the user default "ExistsUnreadSMS" (whether there is any).
// Main thread only, as the store.

#include <QObject>

namespace platform {
class Defaults;
}

namespace pn::sms {

class ShortMessageStore;

inline constexpr const char* kExistsUnreadSMSKey = "ExistsUnreadSMS";

class UnreadCount final : public QObject {
    Q_OBJECT
  public:
    UnreadCount(ShortMessageStore& store, platform::Defaults& defaults, QObject* parent = nullptr);

    int count() const { return count_; }

  signals:
    void changed(int count);

  private:
    void recount();

    ShortMessageStore& store_;
    platform::Defaults& defaults_;
    int count_ = 0;
};

}  // namespace pn::sms
