#pragma once
// How the managers of the operator's and the user's lists (profiles,
// favourites) build their list at a load: it is emptied; the operator's
// entries come from the downloaded update once one was taken and it gives
// any, else from the regional document; the user's own follow them. Each
// manager says how its entries are read; what it does with the list after
// (its error for an empty list, its order and default) stays its own.

#include <cstddef>

class OperatorAndUserListLoading {
  protected:
    ~OperatorAndUserListLoading() = default;

    // `updateTaken`: an update was taken earlier (the list's "PNRSSDid…Update" flag).
    void rebuildList(bool updateTaken);

    // Removes every entry, from the last one back.
    virtual void emptyList() = 0;
    // Appends the update's operator entries; false when it gives none, and
    // nothing was added: the regional entries then stand in.
    virtual bool appendUpdateEntries() = 0;
    virtual void appendRegionalEntries() = 0;
    virtual void appendUserEntries() = 0;
};

// Removes from `list`, from its last entry back, those `doomed` picks, each
// through `removeAt` (the manager's own removal, which tells its views).
template <typename List, typename Pick, typename RemoveAt>
void removeEntriesFromTheBack(const List& list, Pick doomed, RemoveAt removeAt) {
    for (std::size_t i = list.size(); i-- > 0;) {
        if (doomed(*list[i])) removeAt(static_cast<int>(i));
    }
}
