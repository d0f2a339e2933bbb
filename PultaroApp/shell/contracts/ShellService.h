#pragma once
// A launchable service on the service road: run it once a data connection
// it needs is there. The operator services adopt it; the built-in
// direct-connection service is one of them.

#include <QMetaType>
#include <QString>
#include <memory>

class ShellService {
  public:
    static constexpr int kNotFound = -1;
    virtual ~ShellService() = default;
    virtual QString name() const = 0;
    virtual QString serviceIdentifier() const = 0;
    virtual bool requiresConnection() const = 0;
    virtual bool useDefaultConnection() const = 0;
    // The profile the service connects with, by its index in the profile list.
    virtual int selectedConnectionIndex() const = 0;
    virtual void setSelectedConnectionIndex(int index) = 0;
    virtual void run() = 0;
};

using ShellServicePtr = std::shared_ptr<ShellService>;
Q_DECLARE_METATYPE(ShellServicePtr)

// The built-in service with which every plain connect request travels the
// service road: "directService", identifier "pndirect", runs nothing itself.
class DirectConnectionService final : public ShellService {
  public:
    static inline const QString kIdentifier = QStringLiteral("pndirect");
    explicit DirectConnectionService(bool useDefault = true, int index = kNotFound)
        : useDefault_(useDefault), index_(index) {}
    QString name() const override { return QStringLiteral("directService"); }
    QString serviceIdentifier() const override { return kIdentifier; }
    bool requiresConnection() const override { return true; }
    bool useDefaultConnection() const override { return useDefault_; }
    int selectedConnectionIndex() const override { return index_; }
    void setSelectedConnectionIndex(int index) override { index_ = index; }
    void run() override {}

  private:
    bool useDefault_;
    int index_;
};
