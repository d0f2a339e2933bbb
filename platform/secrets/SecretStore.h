#pragma once
// Secrets the user asked us to keep (the operator portal's password): filed
// under a fixed pair of attributes, kept by the desktop's secret service
// where one answers, else in a file only the user may read. A secret never
// reaches a log; what a store reports when it fails never holds one.
//
// Threads: used on the main thread only.

#include <QString>
#include <optional>

namespace platform {

// What a secret is filed under; the two attributes are the same in every
// backend, so a secret stored by one version is found by the next.
struct SecretKey {
    QString service;  // what the secret opens, e.g. "web-sign-on"
    QString account;  // whose it is there
};

class SecretStore {
  public:
    virtual ~SecretStore() = default;
    // Keeps `secret` under `key`, replacing what was there; `label` is the
    // name a keyring manager shows. False when it was not kept.
    virtual bool store(const SecretKey& key, const QString& label, const QString& secret) = 0;
    // The secret under `key`; none when there is none or it cannot be read.
    virtual std::optional<QString> lookup(const SecretKey& key) = 0;
    // Forgets the secret under `key`; true when none is left (also when
    // there was none).
    virtual bool clear(const SecretKey& key) = 0;
    // What went wrong last, for the log (never the secret); empty when nothing did.
    virtual QString lastProblem() const = 0;
};

}  // namespace platform
