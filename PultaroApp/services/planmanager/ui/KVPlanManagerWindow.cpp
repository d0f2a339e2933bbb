/*
 * Shows the controller's state on two stacked pages, a busy bar while a request is pending and the
 * menu or an error afterwards. refresh() redraws from the controller at each changed(), so the
 * window keeps no state of its own about the menu. Clicks on links and on the main menu button go
 * back to the controller as new requests, and closing the window makes it drop whatever is
 * pending.
 */
#include "PultaroApp/services/planmanager/ui/KVPlanManagerWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "PultaroApp/services/planmanager/KVPlanManagerController.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"

namespace {

// Links carry the value a click sends as "menu:<digits>".
const QString kMenuLinkScheme = QStringLiteral("menu");

// One paragraph a line, so that the text keeps the answer's lines.
QString menuHtml(const QList<pn::PlanMenuLine>& lines) {
    QString html;
    for (const pn::PlanMenuLine& line : lines) {
        // The operator's text goes into HTML, so its own "<" or "&" must show as characters and
        // not act as markup.
        const QString text = line.text.toHtmlEscaped();
        // pre-wrap keeps runs of blanks that HTML would join. A line "2 Data" with link "2"
        // becomes an anchor to "menu:2" around the whole line. The three values are filled in by
        // one arg() call, so a "%1" within the line's text is not replaced in turn.
        html += QStringLiteral("<p style=\"margin: 0; white-space: pre-wrap\">") +
                (line.link ? QStringLiteral("<a href=\"%1:%2\">%3</a>").arg(kMenuLinkScheme, *line.link, text) : text) +
                QStringLiteral("</p>");
    }
    return html;
}

}  // namespace

KVPlanManagerWindow::KVPlanManagerWindow(KVPlanManagerController& controller,
                                         std::function<QString(const QString&)> localize, QWidget* parent)
    : QWidget(parent, Qt::Window), controller_(controller), localize_(std::move(localize)) {
    setObjectName(QStringLiteral("planManagerWindow"));
    setWindowTitle(localize_(QStringLiteral("planmanager.window.title")));
    auto* column = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    column->addWidget(pages_);

    waitingPage_ = new QWidget(pages_);
    waitingPage_->setObjectName(QStringLiteral("wait"));
    auto* waiting = new QVBoxLayout(waitingPage_);
    waiting->addStretch();
    auto* waitingText = pn::plainLabel(localize_(QStringLiteral("planmanager.waiting")), waitingPage_);
    waitingText->setAlignment(Qt::AlignCenter);
    progressSpin_ = new QProgressBar(waitingPage_);
    progressSpin_->setTextVisible(false);
    // A range of 0 to 0 makes the bar a busy indicator, as the length of the wait is unknown.
    progressSpin_->setRange(0, 0);
    waiting->addWidget(waitingText);
    waiting->addWidget(progressSpin_);
    waiting->addStretch();
    pages_->addWidget(waitingPage_);

    responsePage_ = new QWidget(pages_);
    responsePage_->setObjectName(QStringLiteral("response"));
    auto* response = new QVBoxLayout(responsePage_);
    errorLabel_ = pn::plainLabel(responsePage_);
    errorLabel_->setObjectName(QStringLiteral("errorLabel"));
    errorLabel_->setWordWrap(true);
    errorLabel_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    responseText_ = new QTextBrowser(responsePage_);
    responseText_->setObjectName(QStringLiteral("responseTextView"));
    // The browser would otherwise try to load "menu:2" as a document in place of the menu;
    // anchorClicked is still emitted.
    responseText_->setOpenLinks(false);
    mainMenuButton_ = new QPushButton(localize_(QStringLiteral("planmanager.button.main.menu")), responsePage_);
    mainMenuButton_->setObjectName(QStringLiteral("mainMenuButton"));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(mainMenuButton_);
    response->addWidget(errorLabel_);
    response->addWidget(responseText_);
    response->addLayout(buttons);
    pages_->addWidget(responsePage_);

    connect(responseText_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // "menu:2" parses into the scheme "menu" and the path "2", and the path is the code to
        // send. Links of other schemes are ignored.
        if (link.scheme() == kMenuLinkScheme) controller_.linkClicked(link.path());
    });
    connect(mainMenuButton_, &QPushButton::clicked, this, [this] { controller_.requestMainMenu(); });
    connect(&controller_, &KVPlanManagerController::changed, this, [this] { refresh(); });
    // close() comes back through closeEvent(), so the controller hears windowWillClose() on this
    // way out too.
    connect(&controller_, &KVPlanManagerController::closeRequested, this, [this] { close(); });
    resize(380, 320);
    // Matches the pages to the controller's state before its first changed().
    refresh();
}

void KVPlanManagerWindow::showWindow() {
    pn::showInFront(this);
    // The controller ignores this call while it is active, so showing an open window again only
    // brings it to the front.
    controller_.showWindow();
}

void KVPlanManagerWindow::closeEvent(QCloseEvent* event) {
    // Ends the controller's active state, so an answer still on its way is dropped and the next
    // showWindow() asks for the main menu afresh.
    controller_.windowWillClose();
    QWidget::closeEvent(event);
}

void KVPlanManagerWindow::refresh() {
    if (controller_.page() == KVPlanManagerController::Page::Waiting) {
        progressSpin_->setRange(0, 0);
        pages_->setCurrentWidget(waitingPage_);
        return;
    }
    // An ordinary range ends the busy animation while the response page shows.
    progressSpin_->setRange(0, 1);
    const bool failed = !controller_.errorMessage().isEmpty();
    errorLabel_->setText(controller_.errorMessage());
    errorLabel_->setVisible(failed);
    responseText_->setVisible(!failed);
    // On an error the browser is emptied as well as hidden, so no links of an earlier menu stay in
    // it.
    responseText_->setHtml(failed ? QString() : menuHtml(controller_.menu()));
    pages_->setCurrentWidget(responsePage_);
}
