// The short message storages ("SM" on the SIM, "ME" in the device) and the three storages
// chosen with +CPMS for reading, writing and receiving.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace modemsim {

// Message states of +CMGL and +CMGR.
namespace msgstat {
constexpr int kReceivedUnread = 0;
constexpr int kReceivedRead = 1;
constexpr int kStoredUnsent = 2;
constexpr int kStoredSent = 3;
constexpr int kAll = 4;
}  // namespace msgstat

struct StoredMessage {
    int stat = msgstat::kReceivedUnread;
    std::string pdu;  // raw octets, service-centre address first
};

struct MessageStorage {
    int capacity = 0;
    std::map<int, StoredMessage> messages;  // by index, from 1

    // Index of the stored message; none when full.
    std::optional<int> store(StoredMessage message);
};

class MessageStores {
  public:
    MessageStores();

    MessageStorage* find(const std::string& name);
    std::vector<std::string> names() const;

    // Storage names for reading/deleting, writing/sending, receiving.
    std::string readStorage = "SM";
    std::string writeStorage = "SM";
    std::string receiveStorage = "SM";

  private:
    std::map<std::string, MessageStorage> storages_;
};

}  // namespace modemsim
