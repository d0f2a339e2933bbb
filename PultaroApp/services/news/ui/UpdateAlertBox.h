#pragma once
// The update check's alert on screen: the release's title and text as
// written, and the buttons open (default), ignore and cancel in the user's
// language. Closing the box cancels.

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

#include "PultaroApp/services/news/PNUpdatesController.h"

class QMessageBox;
class QWidget;

namespace pn::news {

using Localize = std::function<QString(const QString&)>;

// The box, not yet shown; its buttons are named "open", "ignore", "cancel".
std::unique_ptr<QMessageBox> makeUpdateAlertBox(const QString& title, const QString& message,
                                                const Localize& localize, QWidget* parent = nullptr);

// What the clicked button (none: the box was closed) answers.
UpdateAnswer updateAnswerOf(const QMessageBox& box);

// The alert waits while another dialog is modal (the SIM's PIN question, the
// first-launch notice): both would stand one over the other, each waiting for
// the user. It shows once none is left, then answers when the user clicks.
class UpdateAlertBox final : public QObject, public UpdateAlert {
  public:
    // `canShow` false: nobody can answer (no display), and the release is
    // offered again at the next check.
    UpdateAlertBox(Localize localize, std::function<bool()> canShow)
        : localize_(std::move(localize)), canShow_(std::move(canShow)) {}
    ~UpdateAlertBox() override;
    void setParentWindow(QWidget* window) { parent_ = window; }

    void askAboutRelease(const QString& title, const QString& message, Answered answered) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Release {
        QString title;
        QString message;
        Answered answered;
    };

    void showWhenFree();
    void checkAgainSoon();
    void watch(QWidget* dialog);

    Localize localize_;
    std::function<bool()> canShow_;
    QPointer<QWidget> parent_;
    std::deque<Release> waiting_;
    QPointer<QWidget> blocker_;  // the modal dialog the releases wait for
    QPointer<QMessageBox> box_;  // the alert on screen
};

}  // namespace pn::news
