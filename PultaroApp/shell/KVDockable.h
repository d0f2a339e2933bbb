#pragma once
// What the dock shows: services, favourites and devices alike.

#include <QString>

class KVDockable {
  public:
    virtual ~KVDockable() = default;
    virtual QString uid() const = 0;
    virtual void run() = 0;
};
