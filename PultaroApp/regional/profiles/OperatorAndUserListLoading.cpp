/*
 * Runs the subclass hooks in a fixed order; appendUpdateEntries() is called only when updateTaken
 * is true.
 */
#include "PultaroApp/regional/profiles/OperatorAndUserListLoading.h"

void OperatorAndUserListLoading::rebuildList(bool updateTaken) {
    emptyList();
    if (!updateTaken || !appendUpdateEntries()) appendRegionalEntries();
    appendUserEntries();
}
