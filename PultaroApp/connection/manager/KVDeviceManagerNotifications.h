#pragma once
// Names the device manager posts around a device's arrival and removal
// (sender: the manager; the device under KVDeviceManager::KVDeviceKey). The
// misspelt "Nofication" is the names' wire value.

#include <QString>

inline const QString KVDeviceManagerWillAddDeviceNofication = QStringLiteral("KVDeviceManagerWillAddDeviceNofication");
inline const QString KVDeviceManagerDidAddDeviceNofication = QStringLiteral("KVDeviceManagerDidAddDeviceNofication");
inline const QString KVDeviceManagerWillRemoveDeviceNofication =
    QStringLiteral("KVDeviceManagerWillRemoveDeviceNofication");
inline const QString KVDeviceManagerDidRemoveDeviceNofication = QStringLiteral("KVDeviceManagerDidRemoveDeviceNofication");
