/*
 * Collects links into one rich text and opens the one under a left click. Links are found with
 * anchorAt(), so the view works with text interaction switched off. Mouse events that hit no link
 * are ignored, which lets Qt pass them to the parent.
 */
#include "PultaroApp/widgets/links/NSClickableTextView.h"

#include <QDesktopServices>
#include <QMouseEvent>

#include "PultaroApp/widgets/links/Hyperlink.h"
#include "platform/workspace/Workspace.h"

namespace pn {

NSClickableTextView::NSClickableTextView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // on hover.
    viewport()->setMouseTracking(true);
}

void NSClickableTextView::setUrl(const QString& address, const QString& text) {
    // setHtml() replaces the document, so the fragments are gathered here and set again as a
    // whole.
    html_ += hyperlinkFromString(text, QUrl(address, QUrl::StrictMode)).toHtml();
    setHtml(html_);
}

QString NSClickableTextView::linkAt(const QPoint& viewportPoint) const { return anchorAt(viewportPoint); }

void NSClickableTextView::mousePressEvent(QMouseEvent* event) {
    const QString target = anchorAt(event->position().toPoint());
    if (target.isEmpty() || event->button() != Qt::LeftButton) {
        event->ignore();  // on to the parent; never a selection
        return;
    }
    event->accept();
    const QUrl url(target);
    // Directly connected listeners run before the address is opened.
    emit linkClicked(url);
    if (workspace_) {
        workspace_->openUrl(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

void NSClickableTextView::mouseMoveEvent(QMouseEvent* event) {
    viewport()->setCursor(anchorAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    event->ignore();
}

void NSClickableTextView::mouseReleaseEvent(QMouseEvent* event) { event->ignore(); }
void NSClickableTextView::mouseDoubleClickEvent(QMouseEvent* event) { event->ignore(); }

}  // namespace pn
