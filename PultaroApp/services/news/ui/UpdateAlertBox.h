#pragma once
// The update check's alert on screen: the release's title and text as
// written, and the buttons open (default), ignore and cancel in the user's
// language. Closing the box cancels.

#include <QPointer>
#include <QString>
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

class UpdateAlertBox final : public UpdateAlert {
  public:
    // `canShow` false: nobody can answer (no display), and the release is
    // offered again at the next check.
    UpdateAlertBox(Localize localize, std::function<bool()> canShow)
        : localize_(std::move(localize)), canShow_(std::move(canShow)) {}
    void setParentWindow(QWidget* window) { parent_ = window; }

    UpdateAnswer askAboutRelease(const QString& title, const QString& message) override;

  private:
    Localize localize_;
    std::function<bool()> canShow_;
    QPointer<QWidget> parent_;
};

}  // namespace pn::news
