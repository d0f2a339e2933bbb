/*
 * Picks an alert's switch by its level in percent. Both methods must know every level in
 * kAlertLevels: for an unknown one, at gives false and set does nothing.
 */
#include "PultaroApp/expenses/ExpenseRecords.h"

namespace expenses {

bool AlertSwitches::at(int level) const {
    switch (level) {
        case 100: return percent100;
        case 90: return percent90;
        case 75: return percent75;
        case 50: return percent50;
        default: return false;
    }
}

void AlertSwitches::set(int level, bool on) {
    switch (level) {
        case 100: percent100 = on; break;
        case 90: percent90 = on; break;
        case 75: percent75 = on; break;
        case 50: percent50 = on; break;
        default: break;
    }
}

}  // namespace expenses
