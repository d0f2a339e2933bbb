/*
 * Keeps two Side structs, home and roaming, as the picture of the current SIM's limits and alert
 * switches, and copies them to the widgets once a view exists. A user action enters through a
 * handler that stores the value with the expenses manager, reads it back, rebuilds the Side with
 * applyAmount and calls syncView. Changes from elsewhere arrive as notifications and go through
 * calcViewAlert, which reloads the record and refills both sides. The typing flags stop a refill
 * from closing the custom field while the user is still entering digits. Handlers do nothing on a
 * disabled side, so the enabled flags must be set by calcViewAlert first.
 */
#include "PultaroApp/expenses/ui/KVPNAlertsController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "PultaroApp/expenses/KVExpensesManager.h"
#include "PultaroApp/expenses/ui/AlertLimitTexts.h"
#include "PultaroApp/foundation/strings/TrafficText.h"
#include "PultaroApp/preferences/PreferencesWindow.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace {

// calcViewAlert falls back on these two stored defaults when the manager reports no IMSI: the
// remembered IMSI counts only if the second key is not true.
const char* const kRememberedImsi = "ultimaIMSIRegistrado";
const char* const kRememberedImsiPrepaid = "ultimaIMSIRegistradoisPrePay";

// Gives a level's position in kLevels, so 75 gives 2. A level that is not listed gives -1, which
// checkBoxChanged uses to turn the call away.
int levelIndex(int level) {
    for (std::size_t i = 0; i < KVPNAlertsController::kLevels.size(); ++i)
        if (KVPNAlertsController::kLevels[i] == level) return static_cast<int>(i);
    return -1;
}

}  // namespace

// The widgets belong to the view, which can be destroyed before the controller. QPointer then
// turns null by itself, and syncView tests for that before touching a side.
struct KVPNAlertsController::Controls {
    struct SideControls {
        QPointer<QLabel> heading, intro;
        QPointer<QComboBox> popUp;
        QPointer<QLineEdit> field;
        QPointer<QWidget> stepper;
        QPointer<QLabel> unit;
        std::array<QPointer<QCheckBox>, 4> boxes;
        std::array<QPointer<QLabel>, 4> labels;
    };
    SideControls normal, roaming;
    QPointer<QLineEdit> customLimitFieldUK;
    SideControls& side(bool isRoaming) { return isRoaming ? roaming : normal; }
};

// The base class is initialised before the members, so it can still read localize and image from
// the parameter; services_ takes over the contents only afterwards.
KVPNAlertsController::KVPNAlertsController(Services services)
    : KVPreferencesViewController(QStringLiteral("ExpensesAlert"),
                                  services.localize ? services.localize(QStringLiteral("preferences.toolbar.alert.label"))
                                                    : QStringLiteral("preferences.toolbar.alert.label"),
                                  kPNAlerts, services.image),
      services_(std::move(services)) {
    subzone_ = services_.regional.subZone();
    // This flag selects the ".uk" text keys and the layout in which the roaming limit is typed
    // instead of chosen from a pop-up.
    isgb_ = subzone_.toLower() == QLatin1String("gb");
    // The regional lists come first: filling the pane stores the regional
    // default into a record that has no limit yet.
    readAlertsFromRegionalInfo();
    // No view exists yet, so this call fills only the Side structs; makeView calls it again to
    // fill the widgets.
    calcViewAlert();
    services_.notifications.addObserver(this, kPNDeviceRegistered, {},
                                        [this](const platform::Notification&) { deviceRegistered(); });
    // A change announced by another sender is passed on with sendModifiedNotification before the
    // refill. The general preferences' notification below leads to a refill only.
    services_.notifications.addObserver(this, kAlertsModified, {}, [this](const platform::Notification& n) {
        // The pane's own announcement is handled where it is posted.
        if (n.sender == platform::senderOf(this)) return;
        sendModifiedNotification();
        calcViewAlert();
    });
    services_.notifications.addObserver(this, kAlertsModifiedFromGeneral, {},
                                        [this](const platform::Notification&) { calcViewAlert(); });
}

// The observers' lambdas capture this, so they must be gone before the object is.
KVPNAlertsController::~KVPNAlertsController() { services_.notifications.removeObserver(this); }

// Without a localize function the key itself becomes the visible text.
QString KVPNAlertsController::localize(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

// Collects each side's limits in document order, skipping amounts already listed. The lists are
// appended to and never cleared, so this is meant to run once per controller, as the constructor
// does.
void KVPNAlertsController::readAlertsFromRegionalInfo() {
    const auto read = [](const std::vector<XmlElementView>& lists, Side& side) {
        for (const XmlElementView& list : lists) {
            for (const XmlElementView& limit : list.childElementsNamed("limit")) {
                const QString text = limit.stringValue().trimmed();
                // The default is taken before the number check, so a limit can be the default
                // without getting an item: "-1" marked as default is kept as text but left out of
                // the pop-up. If several are marked, the last one wins.
                if (limit.attribute("default") == QStringLiteral("1")) side.defaultAmount = text;
                bool number = false;
                const double value = text.toDouble(&number);
                // "-1" (no limit) and anything that is not an amount get no item.
                if (!number || value < 0 || !std::isfinite(value)) continue;
                if (!side.items.contains(value)) side.items.append(value);
            }
        }
    };
    read(services_.regional.alertXMLElements(), normal_);
    read(services_.regional.alertXMLElementsRoaming(), roaming_);
}

// The separator is not among these titles, so with three items Other is at index 3 here but at
// index 4 in the combo box.
QStringList KVPNAlertsController::popUpTitles(bool roaming) const {
    QStringList titles;
    for (const double value : side(roaming).items) titles.append(pn::limitText(value));
    titles.append(localize(QStringLiteral("expenses.alert.limit.other")));
    return titles;
}

// The match is exact. With items 100 and 500, a limit of 500 gives index 1, while 450 gives none
// and is shown under Other.
std::optional<int> KVPNAlertsController::itemFor(const Side& s, double megabytes) const {
    const qsizetype index = s.items.indexOf(megabytes);
    if (index < 0) return std::nullopt;
    return static_cast<int>(index);
}

// Returns -1 when there is no record, the same value fillSide reads as "no limit set yet".
double KVPNAlertsController::storedAmount(bool roaming) const {
    const expenses::KVExpense* expense = services_.expensesManager.actualexpense();
    if (!expense) return -1;
    return roaming ? expense->roamingAlert.amount : expense->normalAlert.amount;
}

// Nothing is returned; the callers read the amount back with storedAmount, so the pane shows what
// the record holds rather than what was asked for.
void KVPNAlertsController::storeAmount(bool roaming, double megabytes) {
    if (roaming) {
        services_.expensesManager.changeAmountRoamingNoTranslation(megabytes);
    } else {
        services_.expensesManager.changeAmountNormalNoTranslation(megabytes);
    }
}

// Works out whether there is a SIM to show, loads its record and refills both sides. It can also
// write, because fillSide stores the regional default when a limit is missing.
void KVPNAlertsController::calcViewAlert() {
    const QString imsi = services_.expensesManager.getImsi();
    bool known = !imsi.isEmpty();
    if (!known) {
        const QString remembered = QString::fromStdString(services_.defaults.string(kRememberedImsi).value_or(""));
        known = !remembered.isEmpty() && !services_.defaults.boolean(kRememberedImsiPrepaid).value_or(false);
    }
    if (known) {
        // The load has to come before the actualexpense check below, which decides whether the
        // controls are enabled. The billing day is loaded here only when the remembered IMSI
        // stands in for a present one.
        services_.expensesManager.loadOnlyExpenses();
        if (imsi.isEmpty()) services_.expensesManager.loadBillingDay();
    }
    // Without a record nothing can be shown or written.
    known = known && services_.expensesManager.actualexpense() != nullptr;
    // Both sides are switched together. When no SIM is known they keep their last figures and are
    // only disabled.
    normal_.enabled = roaming_.enabled = known;
    if (known) {
        fillSide(false);
        fillSide(true);
    }
    syncView();
}

// Reads one side's switches and limit from the record into its Side. The caller must have made
// sure that a record exists.
void KVPNAlertsController::fillSide(bool roaming) {
    Side& s = mutableSide(roaming);
    for (std::size_t i = 0; i < kLevels.size(); ++i)
        s.switches[i] = services_.expensesManager.relativeSwitch(roaming, kLevels[i]);
    double value = storedAmount(roaming);
    // An empty regional default converts to 0, so the side then gets a limit of 0. The value is
    // read back after storing, and no notification is posted for this write.
    if (value == -1) {
        // No limit yet: the regional default becomes the limit.
        value = s.defaultAmount.toDouble();
        storeAmount(roaming, value);
        value = storedAmount(roaming);
    }
    // With a roaming limit of 0 the boxes are shown unchecked; only the Side changes, and the
    // switches in the record stay as they are.
    if (roaming && value == 0) s.switches.fill(false);
    // applyAmount does not touch this text, so each path that changes the roaming limit has to set
    // it separately.
    if (roaming) customLimitUK_ = pn::megabytesFigure(value);
    applyAmount(roaming, value);
}

// The pop-up, the custom field and the labels for a limit.
void KVPNAlertsController::applyAmount(bool roaming, double megabytes) {
    Side& s = mutableSide(roaming);
    const bool typing = typing_[roaming ? 1 : 0];
    // While the user types, the selection stays on Other even if the amount is listed. Otherwise
    // typing 5, 50, 500 with 500 in the list would hide the field in the middle of the entry.
    s.selected = typing ? std::nullopt : itemFor(s, megabytes);
    s.showAnotherAmount = !s.selected;
    if (!s.selected) s.anotherAmount = pn::megabytesFigure(megabytes);
    // The shares follow the order of kLevels and must change with it. A limit of 500 gives labels
    // for 500, 450, 375 and 250 MB.
    const double shares[] = {1.0, 0.9, 0.75, 0.5};
    for (std::size_t i = 0; i < kLevels.size(); ++i) s.amounts[i] = alerts::amountLabel(megabytes * shares[i]);
    // A limit of 0, or the -1 of a missing one, leaves nothing to take a percentage of, so the
    // labels are hidden.
    s.labelsShown = megabytes > 0;
}

// The handlers here store their change before calling this, so darAltaAlertas runs when the record
// is already up to date.
void KVPNAlertsController::sendModifiedNotification() {
    services_.notifications.post(kNotificationAlertsModified, platform::senderOf(this));
    services_.expensesManager.darAltaAlertas();
}

// Takes an index into the side's items, not into the combo box. No index, or one outside the list,
// means Other.
void KVPNAlertsController::amountChanged(bool roaming, std::optional<int> item) {
    roamingLast_ = roaming;
    Side& s = mutableSide(roaming);
    if (!s.enabled) return;
    if (!item || *item < 0 || *item >= s.items.size()) {
        // Other: the custom field shows the limit as it is; nothing is stored.
        s.selected.reset();
        s.showAnotherAmount = true;
        // The lower bound of 0 keeps the -1 of a missing limit out of the field. Choosing Other is
        // not recorded: typing_ stays as it was, so if it is off, the next applyAmount with a
        // listed limit selects that item again.
        s.anotherAmount = pn::megabytesFigure(std::max(0.0, storedAmount(roaming)));
        syncView();
        return;
    }
    storeAmount(roaming, s.items[*item]);
    const double stored = storedAmount(roaming);
    if (roaming) customLimitUK_ = pn::megabytesFigure(stored);
    applyAmount(roaming, stored);
    syncView();
    sendModifiedNotification();
}

// Stores the switch, then takes its state from the manager again, so the box ends up showing what
// was actually kept.
void KVPNAlertsController::checkBoxChanged(bool roaming, int level, bool on) {
    const int index = levelIndex(level);
    if (index < 0 || !side(roaming).enabled) return;
    services_.expensesManager.changeRelativeCheckBox(roaming, level, on);
    mutableSide(roaming).switches[static_cast<std::size_t>(index)] =
        services_.expensesManager.relativeSwitch(roaming, level);
    syncView();
    sendModifiedNotification();
}

// Each accepted keystroke is stored at once: typing 250 stores 2, then 25, then 250.
void KVPNAlertsController::controlTextDidChange(bool roaming, const QString& text) {
    Side& s = mutableSide(roaming);
    if (!s.enabled) return;
    // An empty field is a limit being typed again: nothing changes until it holds one.
    if (text.isEmpty()) {
        // Clearing the text here lets syncView recognise a field being retyped and leave it empty
        // while it has the focus. The stored limit is not touched.
        s.anotherAmount.clear();
        return;
    }
    const std::optional<int> typed = alerts::parseTypedLimit(text);
    if (!typed) {
        // Refused as a whole: the field keeps what it held before.
        syncView();
        return;
    }
    // Must be set before applyAmount, which reads it to keep the custom field open.
    typing_[roaming ? 1 : 0] = true;
    storeAmount(roaming, *typed);
    applyAmount(roaming, storedAmount(roaming));
    s.anotherAmount = text;
    syncView();
    // The constructor's observer ignores this post because the sender is the pane itself, so the
    // two calls that follow do the observer's work directly.
    services_.notifications.post(kAlertsModified, platform::senderOf(this));
    sendModifiedNotification();
    calcViewAlert();
}

// Runs both on Return and on loss of focus. Hiding a focused field can trigger it a second time,
// which changes nothing because it only rereads the record.
void KVPNAlertsController::customAmountEditingFinished(bool roaming) {
    // Cleared before applyAmount so that a listed amount can be selected again: after typing 500
    // with 500 in the list, the pop-up shows that item and the field disappears.
    typing_[roaming ? 1 : 0] = false;
    // A field left empty shows the limit again; a listed limit selects its item.
    if (side(roaming).enabled) applyAmount(roaming, storedAmount(roaming));
    syncView();
}

void KVPNAlertsController::customLimitUKChanged(const QString& text) {
    if (!roaming_.enabled || text.isEmpty()) return;
    // The UK roaming field also takes 0: no roaming limit.
    const std::optional<int> typed = alerts::parseTypedLimit(text, 0);
    if (!typed) {
        syncView();
        return;
    }
    storeAmount(true, *typed);
    const double stored = storedAmount(true);
    // The typed text is kept as it is, so syncView finds the field unchanged and does not reset it
    // under the cursor.
    customLimitUK_ = text;
    applyAmount(true, stored);
    syncView();
    // A limit of 0 is stored and shown but not announced, so darAltaAlertas is not run for it.
    if (stored > 0) sendModifiedNotification();
}

// Moves the stored limit, not the field's text, by one step. A step that would leave the range is
// dropped: at 0 the down arrow does nothing.
void KVPNAlertsController::stepperValueModified(bool roaming, int step) {
    Side& s = mutableSide(roaming);
    if (!s.enabled) return;
    const double next = storedAmount(roaming) + step;
    // A limit never goes below 0 MB nor above what can be typed.
    if (next < 0 || next > alerts::kLargestTypedLimit) return;
    storeAmount(roaming, next);
    const double stored = storedAmount(roaming);
    if (roaming) customLimitUK_ = pn::megabytesFigure(stored);
    // Stepping onto a listed amount, such as from 499 to 500 with 500 in the list, selects that
    // item and hides the stepper unless the user is still typing.
    applyAmount(roaming, stored);
    syncView();
    sendModifiedNotification();
}

// Without an IMSI the pane stays as it is; otherwise the SIM is remembered and the pane refilled,
// even if it is the same one as before.
void KVPNAlertsController::deviceRegistered() {
    const QString imsi = services_.expensesManager.getImsi();
    if (imsi.isEmpty()) return;
    theimsi_ = imsi;
    calcViewAlert();
}

// An IMSI that differs from the last one is only remembered here, with no refill. The same IMSI or
// none at all leads to a refill, which in the second case falls back on the remembered SIM or
// disables the pane.
void KVPNAlertsController::monitorizedDeviceChanged() {
    const QString imsi = services_.expensesManager.getImsi();
    if (!imsi.isEmpty() && imsi != theimsi_) {
        theimsi_ = imsi;
        return;
    }
    calcViewAlert();
}

// ---- The view ----

namespace {

// A field that tells when the user leaves it.
class AmountField final : public QLineEdit {
  public:
    // The class has no Q_OBJECT and so cannot declare a signal of its own; a plain callback does
    // the job.
    std::function<void()> onLeave;

  protected:
    void focusOutEvent(QFocusEvent* event) override {
        // The base class finishes its own handling first, because the callback may change the text
        // or hide the field.
        QLineEdit::focusOutEvent(event);
        if (onLeave) onLeave();
    }
};

QToolButton* arrowButton(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    // Holding the button down emits clicked repeatedly, and each click stores and announces a new
    // limit through stepperValueModified.
    button->setAutoRepeat(true);
    button->setFixedSize(18, 12);
    return button;
}

}  // namespace

// Builds the widgets and returns a view without a parent, which the caller has to place. The
// controller keeps only guarded pointers to the widgets.
QWidget* KVPNAlertsController::makeView() {
    controls_ = std::make_unique<Controls>();
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ExpensesAlert"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(6);
    const bool de = services_.regional.isDE();

    // Builds one side's heading, intro, limit row and alert grid. The local captures are by
    // reference because it runs only within makeView, while the connected lambdas copy roaming
    // because they outlive it.
    const auto buildSide = [&](bool roaming) {
        Controls::SideControls& c = controls_->side(roaming);
        const QString part = roaming ? QStringLiteral("roaming") : QStringLiteral("normal");
        const QString uk = isgb_ ? QStringLiteral(".uk") : QString();
        // For example, the roaming heading in the United Kingdom layout uses
        // "expenses.alert.text.encabezado.roaming.uk". The German region has its own key for the
        // home heading only.
        QString headingKey = QStringLiteral("expenses.alert.text.encabezado.%1%2").arg(part, uk);
        if (!roaming && !isgb_ && de) headingKey = QStringLiteral("expenses.alert.text.encabezado.normal.de");
        c.heading = pn::plainLabel(localize(headingKey), view);
        c.heading->setObjectName(roaming ? QStringLiteral("encabezadoRoaming") : QStringLiteral("encabezadoNacional"));
        QFont bold = c.heading->font();
        bold.setBold(true);
        c.heading->setFont(bold);
        c.intro =
            pn::plainLabel(localize(QStringLiteral("expenses.alert.text.intro.%1%2").arg(part, uk)), view);
        c.intro->setObjectName(roaming ? QStringLiteral("introRoamingText") : QStringLiteral("introNormalText"));
        c.intro->setWordWrap(true);
        column->addWidget(c.heading);
        column->addWidget(c.intro);

        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        if (roaming && isgb_) {
            // The United Kingdom layout types the roaming limit.
            auto* field = new QLineEdit(view);
            field->setObjectName(QStringLiteral("customLimitFieldUK"));
            field->setFixedWidth(80);
            field->setMaxLength(5);
            controls_->customLimitFieldUK = field;
            // textEdited is emitted for the user's edits and not for setText, so filling the field
            // from code does not store a limit.
            QObject::connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { customLimitUKChanged(text); });
            row->addWidget(field);
            auto* unit = pn::plainLabel(pn::trafficUnitName(pn::TrafficUnit::Megabytes), view);
            row->addWidget(unit);
        }
        // The pop-up, custom field and stepper are created even where the typed roaming field
        // replaces them, and are then hidden. syncView relies on them being there for both sides.
        c.popUp = new QComboBox(view);
        c.popUp->setObjectName(roaming ? QStringLiteral("roamingPopUpButton") : QStringLiteral("normalPopUpButton"));
        const Side& s = side(roaming);
        for (const double value : s.items) c.popUp->addItem(pn::limitText(value));
        c.popUp->insertSeparator(c.popUp->count());
        c.popUp->addItem(localize(QStringLiteral("expenses.alert.limit.other")));
        c.popUp->setMinimumWidth(120);
        // activated reports only the user's choice. With three items the indices 0 to 2 are
        // limits, 3 is the separator and 4 is Other, which is passed on as no item.
        QObject::connect(c.popUp, &QComboBox::activated, this, [this, roaming](int index) {
            const int items = static_cast<int>(side(roaming).items.size());
            amountChanged(roaming, index < items ? std::optional<int>(index) : std::nullopt);
        });
        if (!(roaming && isgb_)) row->addWidget(c.popUp);
        else c.popUp->hide();

        auto* field = new AmountField;
        field->setParent(view);
        field->setObjectName(roaming ? QStringLiteral("amountTextFieldRoaming") : QStringLiteral("amountTextField"));
        field->setFixedWidth(72);
        field->setMaxLength(5);
        field->setAlignment(Qt::AlignRight);
        field->onLeave = [this, roaming] { customAmountEditingFinished(roaming); };
        QObject::connect(field, &QLineEdit::textEdited, this,
                         [this, roaming](const QString& text) { controlTextDidChange(roaming, text); });
        QObject::connect(field, &QLineEdit::returnPressed, this,
                         [this, roaming] { customAmountEditingFinished(roaming); });
        c.field = field;
        auto* stepper = new QWidget(view);
        stepper->setObjectName(roaming ? QStringLiteral("stepperRoaming") : QStringLiteral("stepper"));
        auto* arrows = new QVBoxLayout(stepper);
        arrows->setContentsMargins(0, 0, 0, 0);
        arrows->setSpacing(0);
        QToolButton* up = arrowButton(Qt::UpArrow, stepper);
        QToolButton* down = arrowButton(Qt::DownArrow, stepper);
        up->setObjectName(QStringLiteral("up"));
        down->setObjectName(QStringLiteral("down"));
        arrows->addWidget(up);
        arrows->addWidget(down);
        QObject::connect(up, &QToolButton::clicked, this, [this, roaming] { stepperValueModified(roaming, +1); });
        QObject::connect(down, &QToolButton::clicked, this, [this, roaming] { stepperValueModified(roaming, -1); });
        c.stepper = stepper;
        c.unit = pn::plainLabel(pn::trafficUnitName(pn::TrafficUnit::Megabytes), view);
        if (!(roaming && isgb_)) {
            row->addWidget(field);
            row->addWidget(stepper);
            row->addWidget(c.unit);
        } else {
            field->hide();
            stepper->hide();
            c.unit->hide();
        }
        row->addStretch(1);
        column->addLayout(row);

        auto* grid = new QGridLayout;
        grid->setContentsMargins(16, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(2);
        // These names pair with kLevels by position and form the object names: the first home box
        // is "cienPercentNormalText" and its label "cienPercentHiddenNormalText".
        static const char* const kBoxNames[] = {"cien", "noventa", "setenta", "cincuenta"};
        const QString suffix = roaming ? QStringLiteral("Roaming") : QStringLiteral("Normal");
        for (std::size_t i = 0; i < kLevels.size(); ++i) {
            // For level 75 the United Kingdom roaming box uses
            // "expenses.alert.text.alert75.uk.roaming". In other regions both sides share
            // "expenses.alert.text.alert75".
            const QString key = isgb_ ? QStringLiteral("expenses.alert.text.alert%1.uk%2")
                                            .arg(kLevels[i])
                                            .arg(roaming ? QStringLiteral(".roaming") : QString())
                                      : QStringLiteral("expenses.alert.text.alert%1").arg(kLevels[i]);
            auto* box = new QCheckBox(localize(key), view);
            box->setObjectName(QStringLiteral("%1Percent%2Text").arg(QLatin1String(kBoxNames[i]), suffix));
            const int level = kLevels[i];
            // clicked comes from the user and not from setChecked, so a refresh does not write the
            // switches back.
            QObject::connect(box, &QCheckBox::clicked, this,
                             [this, roaming, level](bool on) { checkBoxChanged(roaming, level, on); });
            auto* label = pn::plainLabel(view);
            label->setObjectName(QStringLiteral("%1PercentHidden%2Text").arg(QLatin1String(kBoxNames[i]), suffix));
            label->setStyleSheet(QStringLiteral("color: #505050;"));
            c.boxes[i] = box;
            c.labels[i] = label;
            grid->addWidget(box, static_cast<int>(i), 0);
            grid->addWidget(label, static_cast<int>(i), 1);
        }
        grid->setColumnStretch(2, 1);
        column->addLayout(grid);
    };
    buildSide(false);
    column->addSpacing(14);
    buildSide(true);
    column->addStretch(1);
    view->resize(QSize(560, std::max(360, column->sizeHint().height())));
    // The controls exist now, so this refill reaches them through syncView; before it the boxes
    // and fields are blank.
    calcViewAlert();
    return view;
}

// Copies the Side structs to the widgets and stores nothing. It can be called before a view exists
// or after it is gone.
void KVPNAlertsController::syncView() {
    if (!controls_) return;
    for (const bool roaming : {false, true}) {
        Controls::SideControls& c = controls_->side(roaming);
        const Side& s = side(roaming);
        if (!c.popUp) continue;
        {
            const QSignalBlocker blocker(c.popUp);
            // Items, a separator, then Other.
            c.popUp->setCurrentIndex(s.selected ? *s.selected : static_cast<int>(s.items.size()) + 1);
            c.popUp->setEnabled(s.enabled);
        }
        // On the United Kingdom roaming side the custom field stays hidden whatever the selection,
        // since that limit has its own field.
        const bool custom = s.showAnotherAmount && !(roaming && isgb_);
        c.field->setVisible(custom);
        c.stepper->setVisible(custom);
        c.unit->setVisible(custom);
        // setText moves the cursor to the end, so it is called only when the text differs. A
        // focused field whose kept text is empty is left alone, as the user is about to type a new
        // limit.
        if (c.field->text() != s.anotherAmount && !(c.field->hasFocus() && s.anotherAmount.isEmpty())) {
            const QSignalBlocker blocker(c.field);
            c.field->setText(s.anotherAmount);
        }
        c.field->setEnabled(s.enabled);
        c.stepper->setEnabled(s.enabled);
        for (std::size_t i = 0; i < kLevels.size(); ++i) {
            const QSignalBlocker blocker(c.boxes[i]);
            c.boxes[i]->setChecked(s.switches[i]);
            c.boxes[i]->setEnabled(s.enabled);
            c.labels[i]->setText(s.amounts[i]);
            // A percentage is shown for a limit whose alert is on.
            c.labels[i]->setVisible(s.labelsShown && s.switches[i]);
        }
    }
    // This pointer is set only in the United Kingdom layout; elsewhere it is null and the step is
    // skipped.
    if (controls_->customLimitFieldUK) {
        const QSignalBlocker blocker(controls_->customLimitFieldUK);
        if (controls_->customLimitFieldUK->text() != customLimitUK_) controls_->customLimitFieldUK->setText(customLimitUK_);
        controls_->customLimitFieldUK->setEnabled(roaming_.enabled);
    }
}
