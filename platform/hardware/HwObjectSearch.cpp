/*
 * Searches the device tree by climbing from an object through its parents, and gives registries a
 * default lookup by name that goes through all objects of a class.
 */
#include "platform/hardware/HardwareRegistry.h"

namespace platform {

std::optional<HwValue> findProperty(const HwObject& object, std::string_view key) {
    if (auto value = object.property(key)) return value;
    for (HwObjectPtr up = object.parent(); up; up = up->parent()) {
        if (auto value = up->property(key)) return value;
    }
    return std::nullopt;
}

HwObjectPtr findAncestor(const HwObjectPtr& object, std::string_view className) {
    for (HwObjectPtr at = object; at; at = at->parent()) {
        if (at->className() == className) return at;
    }
    return nullptr;
}

HwObjectPtr HardwareRegistry::objectNamed(std::string_view className, std::string_view name) const {
    // Just these two classes have a name to search by; for others the key stays null and nothing
    // is found.
    const char* key = className == kSerialClientClass        ? kTTYDeviceKey
                      : className == kEthernetInterfaceClass ? kBSDNameKey
                                                             : nullptr;
    if (key == nullptr || name.empty()) return nullptr;
    for (HwObjectPtr& object : objectsOfClass(className)) {
        // An object without the property yields no text, which equals no name. The list belongs to
        // this call, so the match can be moved out.
        if (propertyText(object->property(key)) == name) return std::move(object);
    }
    return nullptr;
}

std::optional<std::string> propertyText(const std::optional<HwValue>& value) {
    if (!value) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&*value)) return *text;
    return std::to_string(std::get<std::int64_t>(*value));
}

}  // namespace platform
