#pragma once
// The last 300 seconds of received and sent speed (kbit/s) for the speed
// graph: one point a second per line, the newest at x = 300, older points
// moving one to the left at every new one.

#include <QPointF>
#include <QVector>

namespace expenses {

class SpeedHistory {
  public:
    static constexpr int kCapacity = 300;

    // Both lines empty, the insertion index back at 300.
    void clear();
    // One second: received and sent kbit/s.
    void append(double inputKilobits, double outputKilobits);
    // `seconds` zero points, for the time the connection ran before the
    // graph followed it (at most a full graph).
    void pad(double seconds);

    const QVector<QPointF>& input() const { return in_; }
    const QVector<QPointF>& output() const { return out_; }
    bool isEmpty() const { return in_.isEmpty() && out_.isEmpty(); }
    // The largest speed on either line.
    double peak() const;
    // 300 after a clear, one less for every appended second.
    int xAxisInsertionIndex() const { return insertionIndex_; }

  private:
    static void shift(QVector<QPointF>& line);

    QVector<QPointF> in_;
    QVector<QPointF> out_;
    int insertionIndex_ = kCapacity;
};

}  // namespace expenses
