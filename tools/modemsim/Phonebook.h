// The phonebook storages of the SIM and the device, selected with +CPBS.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace modemsim {

struct PhonebookEntry {
    std::string number;
    int type = 129;
    std::string text;  // UTF-8
};

struct PhonebookStorage {
    int capacity = 0;
    std::map<int, PhonebookEntry> entries;  // by index, from 1

    // Lowest free index; 0 when full.
    int firstFree() const;
};

class Phonebook {
  public:
    static constexpr size_t kNumberLength = 40;
    static constexpr size_t kTextLength = 14;

    Phonebook();

    std::vector<std::string> names() const;
    PhonebookStorage* find(const std::string& name);
    bool select(const std::string& name);
    const std::string& selected() const { return selected_; }
    PhonebookStorage& current() { return storages_.at(selected_); }

  private:
    std::map<std::string, PhonebookStorage> storages_;
    std::string selected_ = "SM";
};

}  // namespace modemsim
