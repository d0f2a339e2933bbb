#pragma once
// A flip-book of themed pictures, one frame every 0.1 s on the widget
// scheduler.

#include <QList>
#include <QWidget>

#include "PultaroApp/widgets/image/KVImage.h"
#include "platform/scheduler/Scheduler.h"

namespace pn {

class KOVAProgressIndicatorWithImages : public QWidget {
    Q_OBJECT
  public:
    explicit KOVAProgressIndicatorWithImages(QWidget* parent = nullptr);
    ~KOVAProgressIndicatorWithImages() override;

    // The themed pictures "<base>00" .. "<base>09", "<base>10" ..; missing
    // ones are skipped. Nothing for an empty base or a count below 1.
    void setImages(const QString& base, int count);
    static QString frameName(const QString& base, int index);
    const QList<KVImage>& images() const { return images_; }

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animating_; }
    int index() const { return index_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void changeImage();

    QList<KVImage> images_;
    int index_ = 0;
    bool animating_ = false;
    platform::TimerId next_ = 0;
};

}  // namespace pn
