#pragma once
// The alerts preferences pane: the current SIM's home and roaming data
// limits, chosen from the operator's lists or typed, and the 100, 90, 75 and
// 50 % usage alerts of each. Every change is written at once through the
// expenses manager and read back from the SIM's record; the pane keeps no
// copy of the limits. Without a known SIM its controls are disabled.

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/expenses/KVExpensesNotifications.h"
#include "PultaroApp/preferences/contracts/KVPreferencesViewController.h"

class KVExpensesManager;
class KVRegionalQueries;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace platform {
class Defaults;
class NotificationCenter;
}  // namespace platform

class KVPNAlertsController final : public QObject, public KVPreferencesViewController {
  public:
    using Localize = std::function<QString(const QString&)>;
    // The alert levels in the order of the check boxes.
    static constexpr std::array<int, 4> kLevels{100, 90, 75, 50};

    struct Services {
        KVExpensesManager& expensesManager;
        const KVRegionalQueries& regional;
        platform::NotificationCenter& notifications;
        platform::Defaults& defaults;
        Localize localize;
        QIcon image;
    };

    // What one side (home or roaming) shows.
    struct Side {
        QList<double> items;           // the pop-up's limits in MB, in order
        QString defaultAmount;         // the regional default, empty when none
        std::optional<int> selected;   // the chosen item; none: Other
        bool showAnotherAmount = false;  // the custom field and its stepper are shown
        QString anotherAmount;         // the custom field's text
        std::array<bool, 4> switches{};  // by kLevels
        std::array<QString, 4> amounts;  // "(450 MB)" ... by kLevels
        bool labelsShown = false;      // there is a limit to take percentages of
        bool enabled = false;
    };

    explicit KVPNAlertsController(Services services);
    ~KVPNAlertsController() override;

    const Side& side(bool roaming) const { return roaming ? roaming_ : normal_; }
    bool isgb() const { return isgb_; }
    // The roaming field of the United Kingdom layout.
    const QString& customLimitFieldUK() const { return customLimitUK_; }
    // The pop-up's titles: the items, then Other.
    QStringList popUpTitles(bool roaming) const;

    // Refills the pane from the SIM's record.
    void calcViewAlert();

    // What the controls do.
    void amountChanged(bool roaming, std::optional<int> item);  // none: Other
    void checkBoxChanged(bool roaming, int level, bool on);
    // A keystroke in the custom field; a refused text puts back the last good one.
    void controlTextDidChange(bool roaming, const QString& text);
    void customAmountEditingFinished(bool roaming);
    void customLimitUKChanged(const QString& text);
    void stepperValueModified(bool roaming, int step);

    // What the pane follows.
    void deviceRegistered();
    void monitorizedDeviceChanged();

  protected:
    QWidget* makeView() override;

  private:
    struct Controls;
    void readAlertsFromRegionalInfo();
    void fillSide(bool roaming);
    void applyAmount(bool roaming, double megabytes);
    double storedAmount(bool roaming) const;
    void storeAmount(bool roaming, double megabytes);
    std::optional<int> itemFor(const Side& side, double megabytes) const;
    void sendModifiedNotification();
    void syncView();
    QString localize(const QString& key) const;
    Side& mutableSide(bool roaming) { return roaming ? roaming_ : normal_; }

    Services services_;
    Side normal_;
    Side roaming_;
    QString theimsi_;
    QString subzone_;
    bool isgb_ = false;
    bool roamingLast_ = false;
    QString customLimitUK_;
    std::array<bool, 2> typing_{};  // a custom amount is being typed (home, roaming)
    std::unique_ptr<Controls> controls_;  // the view's controls (the view owns the widgets)
};
