#pragma once
// Setting an observable property: its change signal fires only when the value
// really changes, so observers never refresh for nothing.

#include <utility>

namespace pn {

template <class Owner, class T>
void changeProperty(Owner* owner, T& field, T value, void (Owner::*signal)()) {
    if (field == value) return;
    field = std::move(value);
    emit(owner->*signal)();
}

}  // namespace pn
