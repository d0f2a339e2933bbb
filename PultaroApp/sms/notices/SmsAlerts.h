#pragma once
// The modal alerts of the messaging, as the notices hand them to the
// interface: every text already localised and shown as it stands (a
// message's or the operator's text is never read as a format or as markup).
// The interface only shows them and answers which button was pressed.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace pn::sms {

struct SmsAlert {
    enum class Icon {
        AlwaysConnectedAlerts,  // the theme's alerts icon of the always-connected state
        Application,            // the application's icon (the operator's panels)
    };
    // A read-only text under the message with one link in it: `before`,
    // then `linkText` leading to `link`, then `after`.
    struct LinkedText {
        QString before;
        QString linkText;
        QUrl link;
        QString after;
    };

    QString title;
    QString message;
    // True: the web addresses in the message can be clicked.
    bool linksInMessage = false;
    std::optional<LinkedText> accessory;
    QStringList buttons;      // the first is the default; at least one
    QString suppressionText;  // empty: no "don't show again" box
    Icon icon = Icon::AlwaysConnectedAlerts;
};

struct SmsAlertAnswer {
    int button = 0;           // index into the buttons
    bool suppressed = false;  // the box was ticked
};

class SmsAlerts {
  public:
    virtual ~SmsAlerts() = default;
    // Runs the alert modally; where no one can answer, its default answer.
    virtual SmsAlertAnswer runAlert(const SmsAlert& alert) = 0;
};

}  // namespace pn::sms
