#pragma once
// A table whose rows are framed bands: light blue with a white centre, the
// selected row navy with a light-blue centre. The available-networks window's table.

#include <QTableView>

namespace pn {

class KVTableView : public QTableView {
    Q_OBJECT
  public:
    explicit KVTableView(QWidget* parent = nullptr);

    static QColor navy();
    static QColor lightBlue();
    // The outer and inner band of a row rectangle. The frame between them is
    // half a point wide (one and a half on the right of a row not selected),
    // and never narrower than one device pixel, so that no side of it
    // vanishes where a point is one pixel.
    static QRectF outerBand(const QRect& row);
    static QRectF innerBand(const QRect& row, bool selected, qreal devicePixelRatio = 2);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace pn
