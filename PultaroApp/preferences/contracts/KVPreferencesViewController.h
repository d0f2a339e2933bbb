#pragma once
// The base of every preferences pane: its toolbar label (title), icon
// (image), identifier and the frame its view had when it was built. The
// view is built on first use by the pane's makeView().

#include <QIcon>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "PultaroApp/preferences/contracts/PreferencesWindow.h"

class KVPreferencesViewController : public PreferencePane {
  public:
    // `nibName` names the pane's interface (kept for the record; the view is built in code).
    KVPreferencesViewController(QString nibName, QString title, QString preferencesId, QIcon image);
    ~KVPreferencesViewController() override;
    KVPreferencesViewController(const KVPreferencesViewController&) = delete;
    KVPreferencesViewController& operator=(const KVPreferencesViewController&) = delete;

    const QString& nibName() const { return nibName_; }
    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    const QString& preferencesId() const { return preferencesId_; }
    const QIcon& image() const { return image_; }
    void setImage(const QIcon& image) { image_ = image; }
    // The view's frame as it was built; empty before.
    QRectF viewFrame() const { return viewFrame_; }

    // Builds the view once and notes its frame.
    void loadView();
    bool isViewLoaded() const { return !view_.isNull(); }
    // The view, built when needed. Whoever shows it may take it as a child;
    // the pane deletes it only while nobody has.
    QWidget* view();
    void setView(QWidget* view);

  protected:
    virtual QWidget* makeView() = 0;

  private:
    QString nibName_;
    QString title_;
    QString preferencesId_;
    QIcon image_;
    QRectF viewFrame_;
    QPointer<QWidget> view_;
};
