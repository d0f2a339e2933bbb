/*
 * Builds the prepay window and connects its parts: web links go to the workspace, the help and
 * settings buttons to their own methods, and the query button to an OwnNumberQueryPanel, which
 * runs the query and shows its progress. Everything is laid out once in the constructor from
 * `parts_`. The preferences window arrives later through a setter, so the settings button does
 * nothing until then. A billing notification can hide the window, but showing it again takes a
 * call to showPrepayServiceWindow.
 */
#include "PultaroApp/services/prepay/es/ui/KVPrepayESWindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "PultaroApp/foundation/system/HelpPages.h"
#include "PultaroApp/preferences/contracts/KVPreferencesNotifications.h"
#include "PultaroApp/preferences/contracts/PreferencesWindow.h"
#include "PultaroApp/services/prepay/es/ui/OwnNumberQueryPanel.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/Workspace.h"

namespace {

// Calibrated grey 0.87109375.
constexpr int kLinkGrey = 223;

// Address and text are both escaped before they enter the markup, so a quote or an ampersand in
// either cannot break the anchor. The background must be set to fill itself, or the grey given to
// the palette would not be painted.
QLabel* makeLink(const QString& text, const QString& url, QWidget* parent) {
    auto* link = pn::plainLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()), parent);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setAutoFillBackground(true);
    QPalette palette = link->palette();
    palette.setColor(QPalette::Window, QColor(kLinkGrey, kLinkGrey, kLinkGrey));
    link->setPalette(palette);
    link->setMargin(6);
    return link;
}

}  // namespace

KVPrepayESWindowController::KVPrepayESWindowController(Parts parts, QWidget* parent)
    : QWidget(parent, Qt::Window), parts_(std::move(parts)) {
    // Goes through `parts_` because the argument has already been moved from. `localize` must be
    // set: there is no fallback to the key here, and calling an empty std::function throws.
    const auto tr = [this](const char* key) { return parts_.localize(QString::fromUtf8(key)); };
    setWindowTitle(tr("dax.service.prepay.name"));

    auto* layout = new QVBoxLayout(this);
    // The addresses are held by reference, which works because they are static members that
    // outlive the loop.
    const struct {
        const char* key;
        const QString& url;
    } links[] = {{"window.prepay.es.service.saldo", kBalanceUrl},
                 {"window.prepay.es.service.recarga", kTopUpUrl},
                 {"window.prepay.es.service.bonos", kBundlesUrl}};
    for (const auto& l : links) {
        QLabel* link = makeLink(tr(l.key), l.url, this);
        // QLabel does not open external links by default, so the click arrives here. Without a
        // workspace it is ignored silently; a warning is logged only when the workspace was asked
        // and did not open the page.
        connect(link, &QLabel::linkActivated, this, [this](const QString& url) {
            if (parts_.workspace && !parts_.workspace->openUrl(QUrl(url)))
                LC_LOG_WARN("The operator's page could not be opened");
        });
        layout->addWidget(link);
        links_ << link;
    }

    queryButton_ = new QPushButton(tr("window.prepay.es.query.number"), this);
    queryButton_->setObjectName(QStringLiteral("queryButton"));
    layout->addWidget(queryButton_);

    auto* buttons = new QHBoxLayout;
    helpButton_ = new QPushButton(tr("dock.window.help.tooltip2"), this);
    helpButton_->setToolTip(pn::plainHtml(tr("dock.window.help.tooltip2")));
    helpButton_->setFlat(true);
    settingsButton_ = new QPushButton(tr("dock.window.settings.tooltip2"), this);
    settingsButton_->setToolTip(pn::plainHtml(tr("dock.window.settings.tooltip2")));
    settingsButton_->setFlat(true);
    connect(helpButton_, &QPushButton::clicked, this, &KVPrepayESWindowController::showHelp);
    connect(settingsButton_, &QPushButton::clicked, this, &KVPrepayESWindowController::gotoSettings);
    buttons->addWidget(helpButton_);
    buttons->addStretch();
    buttons->addWidget(settingsButton_);
    layout->addLayout(buttons);

    // Must come after `queryButton_` is made, since the panel takes the button by reference and
    // connects its click itself. That is why the button has no connection here.
    queryPanel_ = new pn::OwnNumberQueryPanel(parts_.query, *queryButton_, parts_.localize, parts_.alerts, this);
    // The General pane posts it with the new billing, true for prepay, as the sender.
    parts_.notifications.addObserver(this, KVchangeExpensesButtonPrepayPostpay, {},
                                     [this](const platform::Notification& n) {
                                         // A sender of false (postpay) hides a visible window;
                                         // true, or a notification without a valid sender, leaves
                                         // it as it is.
                                         if (n.sender.isValid() && !n.sender.toBool() && isVisible()) hide();
                                     });
}

KVPrepayESWindowController::~KVPrepayESWindowController() = default;

void KVPrepayESWindowController::showPrepayServiceWindow() {
    pn::showInFront(this);
}

// Takes the same path as a click on the query button, so a query already running is not started
// twice.
void KVPrepayESWindowController::sendSMSToGetPhoneNumber() { queryPanel_->startQuery(); }

void KVPrepayESWindowController::gotoSettings() {
    if (!preferences_) return;
    // The tab is chosen before the window is shown, so the window comes up with tab 0 already
    // selected.
    preferences_->selectTab(0, false);
    preferences_->showWindow();
}

// Every result but Opened is logged with the reason from `why`; the user gets no alert.
void KVPrepayESWindowController::showHelp() {
    QString why;
    if (pn::openHelpPage(parts_.workspace, parts_.resourcesFolder, parts_.localize(QStringLiteral("file.window.help")),
                         QStringLiteral("kova_050"), QStringLiteral("topup"), &why) != pn::HelpPageOpening::Opened)
        LC_LOG_WARN("The top-up help page was not opened: %s", qUtf8Printable(why));
}

QDialog* KVPrepayESWindowController::queryingPanel() const { return queryPanel_->panel(); }
