/*
 * Turns gestures on the links of a page into signals and keeps the browser from following the
 * links itself. A click and the context menu both end in activateLink(), which tries a link as a
 * petition first and only then as an address for the system.
 */
#include "PultaroApp/sms/ui/SmsPageView.h"

#include <QContextMenuEvent>
#include <QScrollBar>

#include "PultaroApp/sms/render/PetitionMenu.h"

namespace pn::sms {

SmsPageView::SmsPageView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // An unbroken word of thousands of characters wraps instead of widening the page.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setUndoRedoEnabled(false);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { activateLink(link, LinkGesture::Press); });
}

void SmsPageView::setPage(const QString& html) {
    setHtml(html);
    scrollToStart();
}

void SmsPageView::scrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

void SmsPageView::scrollToStart() { verticalScrollBar()->setValue(verticalScrollBar()->minimum()); }

void SmsPageView::activateLink(const QUrl& link, LinkGesture gesture) {
    if (const auto petition = parsePetitionLink(link)) {
        emit petitionRequested(petitionForGesture(*petition, gesture));
        return;
    }
    // Outside petitions only a press counts; the context menu over a plain link asks for nothing.
    if (gesture != LinkGesture::Press) return;
    if (const auto address = openableAddress(link.toString())) emit openRequested(*address);
}

void SmsPageView::contextMenuEvent(QContextMenuEvent* event) {
    const QString anchor = anchorAt(event->pos());
    if (!anchor.isEmpty()) activateLink(QUrl(anchor), LinkGesture::ContextMenu);
    // Accepted without calling the base class, so the browser's standard menu does not appear and
    // the event does not travel on to the parent.
    event->accept();
}

}  // namespace pn::sms
