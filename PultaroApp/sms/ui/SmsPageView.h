#pragma once
// Shows a message page (SmsPages.h) as Qt rich text. Nothing in a page runs:
// a clicked link is only read back. A petition link (PetitionLink.h) becomes
// a petition for the window, as the gesture made it (a press, or the context
// menu over the link); any other link that the system may open (a web or
// "mailto:" address) is handed on to be opened; anything else does nothing.
// The view has no context menu of its own.
#include <QTextBrowser>
#include <QUrl>

#include "PultaroApp/sms/render/PetitionLink.h"

namespace pn::sms {

class SmsPageView : public QTextBrowser {
    Q_OBJECT
  public:
    explicit SmsPageView(QWidget* parent = nullptr);

    // Replaces the page; the view shows its start.
    void setPage(const QString& html);
    // Empties the view.
    void clearPage() { setPage(QString()); }
    void scrollToEnd();
    void scrollToStart();

    // What a gesture on the link `link` asks for, as the view signals it.
    void activateLink(const QUrl& link, LinkGesture gesture);

  signals:
    // A petition link was pressed or its context menu asked for.
    void petitionRequested(const pn::sms::Petition& petition);
    // A plain link to open with the system.
    void openRequested(const QUrl& address);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace pn::sms
