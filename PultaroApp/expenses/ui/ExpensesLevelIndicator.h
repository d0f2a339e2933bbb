#pragma once
// The level of use against the data limit: ten segments filled up to the
// level (0 to 10, more above the limit), green, then amber from 75 %, red
// from 90 %; above the limit every segment is red.

#include <QWidget>

class ExpensesLevelIndicator : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kSegments = 10;

    explicit ExpensesLevelIndicator(QWidget* parent = nullptr);

    void setLevel(double level);
    double level() const { return level_; }
    // The colour of a filled segment (0-based) at the current level.
    QColor segmentColour(int segment) const;

    QSize sizeHint() const override { return {180, 14}; }
    QSize minimumSizeHint() const override { return {100, 10}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double level_ = 0;
};
