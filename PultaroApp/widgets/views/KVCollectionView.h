#pragma once
// The dock's row of launcher buttons in 64-point slots: as many show as fit,
// and when there are more items than slots the last slot stays free for the
// "more" button.

#include <QList>
#include <QWidget>

namespace pn {

class KVCollectionView : public QWidget {
    Q_OBJECT
  public:
    explicit KVCollectionView(QWidget* parent = nullptr);

    // The item views, one per launcher item, in order; the view takes them,
    // places them in their slots and colours button titles "00517a". Views
    // of the last content left out are deleted.
    void setContent(const QList<QWidget*>& itemViews);
    const QList<QWidget*>& itemViews() const { return items_; }
    int maxVisibleServices() const;
    void arrangeSubviews();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QList<QWidget*> items_;
};

}  // namespace pn
