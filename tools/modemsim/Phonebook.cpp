#include "tools/modemsim/Phonebook.h"

#include "tools/modemsim/Text.h"

namespace modemsim {

int PhonebookStorage::firstFree() const {
    for (int index = 1; index <= capacity; ++index)
        if (!entries.count(index)) return index;
    return 0;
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

bool Phonebook::select(const std::string& name) {
    if (!find(name)) return false;
    selected_ = toUpper(name);
    return true;
}

}  // namespace modemsim
