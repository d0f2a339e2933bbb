/*
 * Builds a pane's view on first request and settles who deletes it. view() goes through
 * loadView(), which calls the subclass's makeView() once and records the frame; the guarded
 * pointer turns null if another owner deletes the widget.
 */
#include "PultaroApp/preferences/contracts/KVPreferencesViewController.h"

#include "logcore/LCLogMacros.h"

KVPreferencesViewController::KVPreferencesViewController(QString nibName, QString title, QString preferencesId,
                                                         QIcon image)
    : nibName_(std::move(nibName)),
      title_(std::move(title)),
      preferencesId_(std::move(preferencesId)),
      image_(std::move(image)) {}

KVPreferencesViewController::~KVPreferencesViewController() {
    // A view with a parent is deleted by that parent, so deleting it here too would take it away
    // from its owner.
    if (view_ && !view_->parent()) delete view_.data();
}

void KVPreferencesViewController::loadView() {
    if (view_) return;
    setView(makeView());
    if (!view_) return;
    QRect frame = view_->geometry();
    if (frame.isEmpty()) frame = QRect(QPoint(0, 0), view_->sizeHint());
    viewFrame_ = QRectF(frame);
}

QWidget* KVPreferencesViewController::view() {
    loadView();
    return view_;
}

void KVPreferencesViewController::setView(QWidget* view) {
    LC_LOG_VERBOSE("trace");
    view_ = view;
}
