#pragma once
// A connection profile: a name and its sub-profiles. Operator profiles
// (KVSystemProfilev2) pick the sub-profile that fits the SIM; user profiles
// (KVUserDefinedProfilev2) always answer their one sub-profile. Everything
// outside this folder sees profiles through this class.

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "PultaroApp/regional/profiles/KVSubProfilev2.h"
#include "PultaroApp/regional/profiles/SelectionCriteria.h"

class KVProfilev2 : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

  public:
    ~KVProfilev2() override;

    // A new empty sub-profile, appended and answered; the profile owns it.
    KVSubProfilev2* addEmptySubProfile();
    // "x-kova-profile://" followed by the name.
    QString profileID() const;
    virtual KVSubProfilev2* subProfileForContext(const KVProfileContext& context) const = 0;

    QString name() const { return name_; }
    // Takes the name as given (no trimming).
    void setName(const QString& name);
    virtual bool isUserDefined() const = 0;

    // The principal sub-profile: the first whose criterion is exactly
    // "default", else the first; null when there is none.
    KVSubProfilev2* subProfile() const;
    const std::vector<std::unique_ptr<KVSubProfilev2>>& subProfiles() const { return subProfiles_; }

    // Operator profiles equal any profile of the same name; user profiles are
    // equal only to themselves.
    virtual bool isEqual(const KVProfilev2& other) const { return &other == this; }

  signals:
    void nameChanged();

  protected:
    // Trims spaces and tabs from both ends of the name and adds one empty sub-profile.
    explicit KVProfilev2(const QString& name);

  private:
    QString name_;
    std::vector<std::unique_ptr<KVSubProfilev2>> subProfiles_;
};

class KVSystemProfilev2 final : public KVProfilev2 {
    Q_OBJECT
  public:
    explicit KVSystemProfilev2(const QString& name) : KVProfilev2(name) {}

    bool isUserDefined() const override { return false; }
    // The first sub-profile, in list order, whose criterion matches the
    // context; else the principal one.
    KVSubProfilev2* subProfileForContext(const KVProfileContext& context) const override;
    bool isEqual(const KVProfilev2& other) const override { return other.profileID() == profileID(); }
};

class KVUserDefinedProfilev2 final : public KVProfilev2 {
    Q_OBJECT
  public:
    explicit KVUserDefinedProfilev2(const QString& name) : KVProfilev2(name) {}

    bool isUserDefined() const override { return true; }
    // A user's sub-profile applies to every SIM; its criterion is never read.
    KVSubProfilev2* subProfileForContext(const KVProfileContext&) const override { return subProfile(); }
};
