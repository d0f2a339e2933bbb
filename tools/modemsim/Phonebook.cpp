/*
 * Keeps the named phonebook storages with one of them selected, and generates predictable sample
 * entries. Names are upper-cased before lookup and before being stored as the selection. Since
 * select accepts only a name that find knows, the selection remains a valid key for current.
 */
#include "tools/modemsim/Phonebook.h"

#include <cstdio>

#include "tools/modemsim/Text.h"

namespace modemsim {

namespace {

// The sample's names: one of the GSM alphabet, one that needs UCS2 ("Raúl
// Díaz", the escapes split so that no letter runs into them).
const std::string kGsmName = "Contacto ";
const std::string kUcs2Name =
    "Ra\xC3\xBA"
    "l D\xC3\xAD"
    "az ";

}  // namespace

int PhonebookStorage::firstFree() const {
    // Indexes 1, 2 and 4 in use give 3. A capacity of 0 skips the loop and counts as full.
    for (int index = 1; index <= capacity; ++index)
        if (!entries.count(index)) return index;
    return 0;
}

std::map<int, PhonebookEntry> samplePhonebookEntries(int capacity) {
    std::map<int, PhonebookEntry> entries;
    for (int index = 1; index <= capacity; ++index) {
        if (index % 10 == 0) continue;
        char digits[8];
        // The remainder keeps the number within four digits, so it fits the buffer with its
        // terminator.
        std::snprintf(digits, sizeof digits, "%04d", index % 10000);
        char serial[8];
        std::snprintf(serial, sizeof serial, "%03d", index % 1000);
        PhonebookEntry entry;
        entry.number = index % 3 == 0 ? std::string("552000") + digits : std::string("+52551000") + digits;
        // The type must follow the number's form: 129 goes with the national numbers, 145 with
        // those that start with "+". Slot 12 gets "5520000012" and 129, slot 7 "+525510000007" and
        // 145.
        entry.type = index % 3 == 0 ? 129 : 145;
        if (index == 7) {
            entry.text = "4A6FZZ";
            entry.raw = true;
        } else {
            entry.text = (index % 2 == 1 ? kGsmName : kUcs2Name) + serial;
        }
        entries[index] = entry;
    }
    return entries;
}

Phonebook::Phonebook() {
    storages_["SM"] = PhonebookStorage{50, {}};
    storages_["ME"] = PhonebookStorage{100, {}};
}

std::vector<std::string> Phonebook::names() const {
    std::vector<std::string> out;
    for (const auto& [name, storage] : storages_) out.push_back(name);
    return out;
}

PhonebookStorage* Phonebook::find(const std::string& name) {
    auto it = storages_.find(toUpper(name));
    return it != storages_.end() ? &it->second : nullptr;
}

// An unknown name leaves the previous selection in force.
bool Phonebook::select(const std::string& name) {
    if (!find(name)) return false;
    selected_ = toUpper(name);
    return true;
}

}  // namespace modemsim
