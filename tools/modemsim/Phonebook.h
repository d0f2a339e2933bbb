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
    // The text goes out as it is, in every character set: a name the SIM
    // holds damaged (hexadecimal that does not decode in UCS2).
    bool raw = false;
};

struct PhonebookStorage {
    int capacity = 0;
    std::map<int, PhonebookEntry> entries;  // by index, from 1

    // Lowest free index; 0 when full.
    int firstFree() const;
};

// A filled phonebook of `capacity` slots for import tests, the same every
// time: every tenth slot is empty; odd slots hold names of the GSM alphabet
// ("Contacto 001"), even slots names that need UCS2 ("Raúl Díaz 002");
// slot 7 holds the damaged name "4A6FZZ" (raw); slots divisible by three hold
// national numbers ("5520000003"), the others international ones
// ("+525510000001"), the slot's number in the last four digits.
std::map<int, PhonebookEntry> samplePhonebookEntries(int capacity);

class Phonebook {
  public:
    static constexpr size_t kNumberLength = 40;
    static constexpr size_t kTextLength = 14;
    // The largest storage a script can ask for.
    static constexpr int kMaxCapacity = 500;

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
