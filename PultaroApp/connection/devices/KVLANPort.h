#pragma once
// The endpoint of a network interface: a modem's Ethernet-type data port, or
// the port of an Ethernet device. Names only; watching the link comes with
// the LAN device.

#include "PultaroApp/connection/devices/KVDevicePort.h"

class KVLANPort : public KVDevicePort {
  public:
    KVLANPort(QString interfaceName, QString role, QString technology);

    QString role() const override { return role_; }
    QString technology() const override { return technology_; }
    // "/dev/<interface name>".
    QString deviceFile() const override { return deviceFile_; }
    QString interfaceName() const override { return interfaceName_; }
    QString name() const override;

  private:
    const QString role_;
    const QString technology_;
    const QString deviceFile_;
    const QString interfaceName_;
};
