#include "PultaroApp/connection/devices/KVLANPort.h"

KVLANPort::KVLANPort(QString interfaceName, QString role, QString technology)
    : role_(std::move(role)),
      technology_(std::move(technology)),
      deviceFile_(QStringLiteral("/dev/") + interfaceName),
      interfaceName_(std::move(interfaceName)) {}

QString KVLANPort::name() const { return QStringLiteral("%1 (%2)").arg(role_, deviceFile_); }
