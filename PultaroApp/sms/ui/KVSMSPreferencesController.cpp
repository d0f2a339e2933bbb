/*
 * Builds the SMS settings view and ties its controls to the stored user defaults. The constructor
 * creates the widgets first and then loads the regional layout and the stored values into them, so
 * that order must hold. From then on the check box and the number field write their defaults
 * directly, while the delivery choice goes through the scheduler and is followed by a
 * notification. The region decides whether the explanation appears and whether an empty number is
 * preset.
 */
#include "PultaroApp/sms/ui/KVSMSPreferencesController.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/sms/contracts/SMSNotifications.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/ui/MessageCentreNumberFilter.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/Notification.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/Scheduler.h"

namespace {

constexpr int kTextWidth = 440;
constexpr int kNumberWidth = 180;

// The label has no parent until a layout adopts it. Its object name matters, as
// applyRegionalLayout looks up two of these labels by name.
QLabel* paneLabel(const char* name, const QString& text) {
    auto* label = pn::plainLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

// The services are held by reference inside the struct and must outlive the view. The zone is
// lower-cased once so that the later comparisons with "gb" match whatever its case.
KVSMSPreferencesController::KVSMSPreferencesController(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), subzone_(services_.regional.subZone().toLower()) {
    setObjectName(QStringLiteral("SMSPreferences"));
    buildView();
    applyRegionalLayout();
}

void KVSMSPreferencesController::buildView() {
    const auto& text = services_.localize;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(16);

    infoText_ = pn::plainLabel(text(QStringLiteral("sms.preferences.info")));
    infoText_->setObjectName(QStringLiteral("infoText"));
    infoText_->setTextFormat(Qt::PlainText);
    infoText_->setWordWrap(true);
    infoText_->setFixedWidth(kTextWidth);
    column->addWidget(infoText_);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    column->addLayout(grid);
    column->addStretch(1);

    grid->addWidget(paneLabel("deliveryText", text(QStringLiteral("sms.preferences.delivery.label"))), 0, 0,
                    Qt::AlignRight | Qt::AlignTop);
    auto* matrix = new QWidget;
    matrix->setObjectName(QStringLiteral("deliveryMatrix"));
    auto* cells = new QVBoxLayout(matrix);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(6);
    // The group is no widget and takes no part in the layout; the matrix owns it as its parent.
    // Its buttons exclude each other by default.
    deliveryMatrix_ = new QButtonGroup(matrix);
    const struct {
        int tag;
        const char* name;
        QString key;
    } choices[] = {
        {kAskPerMessageTag, "deliveryAskPerMessage", QStringLiteral("sms.preferences.delivery.ask")},
        {kAlwaysTag, "deliveryAlways", QStringLiteral("sms.preferences.delivery.always")},
    };
    for (const auto& choice : choices) {
        auto* cell = new QRadioButton(text(choice.key));
        cell->setObjectName(QString::fromLatin1(choice.name));
        // The tag becomes the button's id, which the click signal delivers and applyRegionalLayout
        // uses to find the button again.
        deliveryMatrix_->addButton(cell, choice.tag);
        cells->addWidget(cell);
    }
    // This signal comes from clicks, not from setChecked, so loading the stored choice neither
    // writes it back nor posts a notification.
    connect(deliveryMatrix_, &QButtonGroup::idClicked, this, &KVSMSPreferencesController::changeAskSelection);
    grid->addWidget(matrix, 0, 1);

    auto* centerText = paneLabel("centerText", text(QStringLiteral("sms.preferences.center.label")));
    grid->addWidget(centerText, 1, 0);
    centerButton_ = new QCheckBox(text(QStringLiteral("sms.preferences.center.own")));
    centerButton_->setObjectName(QStringLiteral("centerButton"));
    grid->addWidget(centerButton_, 1, 1);

    auto* useFollowingText = paneLabel("useFollowingText", text(QStringLiteral("sms.preferences.center.number")));
    grid->addWidget(useFollowingText, 2, 0);
    editText_ = new QLineEdit;
    editText_->setObjectName(QStringLiteral("editText"));
    editText_->setFixedWidth(kNumberWidth);
    editText_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    grid->addWidget(editText_, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    platform::Defaults& defaults = services_.defaults;
    const bool useOwn = defaults.boolean(PNSMSUseCustomSMSC.toStdString()).value_or(false);
    // Set before the signal is connected, so that showing the stored state does not write it
    // again. A missing default counts as off.
    centerButton_->setChecked(useOwn);
    editText_->setEnabled(useOwn);
    // Switching off only disables the field; the stored number stays and is there again when the
    // box is ticked.
    connect(centerButton_, &QCheckBox::toggled, this, [this](bool on) {
        services_.defaults.set(PNSMSUseCustomSMSC.toStdString(), on);
        editText_->setEnabled(on);
    });
    // textEdited reports the user's edits only. With textChanged, the setText calls in this class
    // would run the handler again.
    connect(editText_, &QLineEdit::textEdited, this, &KVSMSPreferencesController::controlTextDidChange);
}

void KVSMSPreferencesController::applyRegionalLayout() {
    platform::Defaults& defaults = services_.defaults;
    const bool compact = subzone_ == QLatin1String("gb") || services_.regional.isDE();
    showsExplanation_ = !compact;
    showSMSCText_ = true;
    // A "gb" zone gets the compact view but never the preset number.
    if (subzone_ != QLatin1String("gb") && services_.regional.isDE()) {
        // A missing number and an empty one count alike, so a number the user cleared is preset
        // again when the view is next made.
        const std::string own = defaults.string(PNSMSCustomSMSC.toStdString()).value_or(std::string());
        // Calling an empty std::function would throw, hence the second test. The preset passes
        // through the same filter as typed text and leaves the check box as it was.
        if (own.empty() && services_.messageCentreInForce)
            defaults.set(PNSMSCustomSMSC.toStdString(),
                         pn::sms::filteredMessageCentreNumber(services_.messageCentreInForce()).toStdString());
    }
    infoText_->setVisible(showsExplanation_);
    // The two labels have no field of their own. Their names must match those given in buildView,
    // or findChild returns null and the loop dereferences it.
    for (QWidget* part : {findChild<QWidget*>(QStringLiteral("centerText")), static_cast<QWidget*>(centerButton_),
                          findChild<QWidget*>(QStringLiteral("useFollowingText")), static_cast<QWidget*>(editText_)})
        part->setVisible(showSMSCText_);

    // Read after the preset above, so a number just stored there is displayed.
    editText_->setText(QString::fromStdString(defaults.string(PNSMSCustomSMSC.toStdString()).value_or(std::string())));
    const bool always = defaults.boolean(PNSMSAlwaysAskDeliveryNotification.toStdString()).value_or(false);
    // A stored true selects button 22, while false or no value selects 21. Both ids must exist in
    // the group, as button() returns null for an unknown one.
    deliveryMatrix_->button(always ? kAlwaysTag : kAskPerMessageTag)->setChecked(true);
}

void KVSMSPreferencesController::changeAskSelection(int tag) {
    // The group's own signal is still being delivered: the choice is stored after it.
    services_.scheduler.soon([pane = QPointer<KVSMSPreferencesController>(this), tag] {
        // The view may be destroyed before the task runs; the pointer is then null and the choice
        // is dropped.
        if (pane) pane->storeAskSelection(tag);
    });
}

void KVSMSPreferencesController::storeAskSelection(int tag) {
    // Every tag but 21 is stored as true. The default is written before the notification is
    // posted, so an observer that reads it finds the new value.
    services_.defaults.set(PNSMSAlwaysAskDeliveryNotification.toStdString(), tag != kAskPerMessageTag);
    services_.notifications.post(NotificationSMSPreferencesChanged, platform::senderOf(this));
}

void KVSMSPreferencesController::controlTextDidChange(const QString& text) {
    const QString kept = pn::sms::filteredMessageCentreNumber(text);
    // Text that is already clean is left alone, since setText would move the cursor to the end.
    if (editText_->text() != kept) {
        // The cursor stays after the kept characters it followed.
        const int cursor =
            editText_->text() == text
                ? int(pn::sms::filteredMessageCentreNumber(text.left(editText_->cursorPosition())).size())
                : int(kept.size());
        // The position had to be worked out before this call replaces the text. With "+49a17" and
        // the cursor after the "a", the part before it filters to "+49", so the cursor lands at 3
        // in "+4917".
        editText_->setText(kept);
        editText_->setCursorPosition(cursor);
    }
    // Stored on each edit, including an empty text when the field is cleared.
    services_.defaults.set(PNSMSCustomSMSC.toStdString(), kept.toStdString());
}
