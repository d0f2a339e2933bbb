/*
 * Offers new releases to the user one at a time in an application-modal message box.
 * askAboutRelease() queues a release, and showWhenFree() takes the front one only while no alert
 * is up and no other modal widget is active. Otherwise it watches the blocking dialog, whose
 * hiding or destruction leads through checkAgainSoon() back to showWhenFree(). Finishing a box
 * reports its answer and schedules the same check, so the queue drains in order of arrival.
 */
#include "PultaroApp/services/news/ui/UpdateAlertBox.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"

namespace pn::news {

std::unique_ptr<QMessageBox> makeUpdateAlertBox(const QString& title, const QString& message,
                                                const Localize& localize, QWidget* parent) {
    // The feed's text as it stands: no markup, no format directives, no live link.
    std::unique_ptr<QMessageBox> box(
        pn::plainMessageBox(QMessageBox::Information, title, title, message, parent));
    box->setObjectName(QStringLiteral("updateAlert"));
    for (QLabel* label : box->findChildren<QLabel*>()) label->setOpenExternalLinks(false);
    QPushButton* open = box->addButton(localize(QStringLiteral("update.alert.button.open")), QMessageBox::AcceptRole);
    open->setObjectName(QStringLiteral("open"));
    QPushButton* ignore =
        box->addButton(localize(QStringLiteral("update.alert.button.ignore")), QMessageBox::DestructiveRole);
    ignore->setObjectName(QStringLiteral("ignore"));
    QPushButton* cancel =
        box->addButton(localize(QStringLiteral("update.alert.button.cancel")), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    box->setDefaultButton(open);
    box->setEscapeButton(cancel);
    return box;
}

UpdateAnswer updateAnswerOf(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr) return UpdateAnswer::Cancel;
    // Matched by object name, which stays the same whatever language the button's text is in.
    if (clicked->objectName() == QLatin1String("open")) return UpdateAnswer::Open;
    if (clicked->objectName() == QLatin1String("ignore")) return UpdateAnswer::Ignore;
    return UpdateAnswer::Cancel;
}

// A parent window may have deleted the alert already; the QPointer is then null and the delete
// does nothing.
UpdateAlertBox::~UpdateAlertBox() { delete box_.data(); }

void UpdateAlertBox::askAboutRelease(const QString& title, const QString& message, Answered answered) {
    if (!canShow_ || !canShow_()) {
        LC_LOG_INFO("Update check: a new release (%s) with no display to offer it on", qUtf8Printable(title));
        // The answer comes before this call returns, and the release is not queued.
        answered(UpdateAnswer::Cancel);
        return;
    }
    waiting_.push_back({title, message, std::move(answered)});
    showWhenFree();
}

void UpdateAlertBox::showWhenFree() {
    if (waiting_.empty() || box_) return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // blocker_ still holds the dialog of the previous check, so the wait is logged once for
        // each dialog.
        if (modal != blocker_) LC_LOG_INFO("Update check: the release waits for the dialog on screen");
        watch(modal);
        return;
    }
    watch(nullptr);
    Release release = std::move(waiting_.front());
    waiting_.pop_front();
    box_ = makeUpdateAlertBox(release.title, release.message, localize_, parent_.data()).release();
    box_->setWindowModality(Qt::ApplicationModal);
    connect(box_, &QDialog::finished, this, [this, answered = std::move(release.answered)] {
        const UpdateAnswer answer = updateAnswerOf(*box_);
        // Deleted later because the box is still emitting finished() here.
        box_->deleteLater();
        // Cleared before the callback, so that a release asked about from inside answered() finds
        // no alert on screen.
        box_ = nullptr;
        answered(answer);
        checkAgainSoon();
    });
    box_->show();
}

// A dialog closing may be followed at once by the next (a PIN asked again):
// the check waits until the code that closed it has run.
void UpdateAlertBox::checkAgainSoon() {
    QMetaObject::invokeMethod(this, [this] { showWhenFree(); }, Qt::QueuedConnection);
}

void UpdateAlertBox::watch(QWidget* dialog) {
    // Watching the same dialog twice would connect its destroyed() signal a second time.
    if (blocker_ == dialog) return;
    if (blocker_) {
        blocker_->removeEventFilter(this);
        disconnect(blocker_, nullptr, this, nullptr);
    }
    blocker_ = dialog;
    if (!dialog) return;
    dialog->installEventFilter(this);
    connect(dialog, &QObject::destroyed, this, [this] { checkAgainSoon(); });
}

bool UpdateAlertBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == blocker_ && event->type() == QEvent::Hide) checkAgainSoon();
    // False lets the event go on to the dialog.
    return false;
}

}  // namespace pn::news
