#pragma once
// A one-line text that is cut with "..." where it does not fit, in the
// middle or at the end; the whole text then shows as the tooltip unless a
// tooltip was set.

#include <QLabel>

namespace pn::dock {

class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(QWidget* parent = nullptr, Qt::TextElideMode mode = Qt::ElideRight);
    void setTextColor(const QColor& colour);
    // The text as drawn at the current width.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Qt::TextElideMode mode_;
};

}  // namespace pn::dock
