/*
 * Moves both lines together: an append shifts each one left, then adds its new point at the right
 * edge, so input and output keep equal lengths and matching x values.
 */
#include "PultaroApp/expenses/window/SpeedHistory.h"

#include <algorithm>
#include <cmath>

namespace expenses {

void SpeedHistory::clear() {
    in_.clear();
    out_.clear();
    insertionIndex_ = kCapacity;
}

void SpeedHistory::shift(QVector<QPointF>& line) {
    // Leaves 299 points so that the append that follows makes 300: a full line loses 300 - 300 + 1
    // = 1.
    if (line.size() >= kCapacity) line.erase(line.begin(), line.begin() + (line.size() - kCapacity + 1));
    for (QPointF& point : line) point.rx() -= 1;
}

void SpeedHistory::append(double inputKilobits, double outputKilobits) {
    shift(in_);
    shift(out_);
    in_.append(QPointF(kCapacity, inputKilobits));
    out_.append(QPointF(kCapacity, outputKilobits));
    insertionIndex_ -= 1;
}

void SpeedHistory::pad(double seconds) {
    // Written as a negation so that NaN is turned away too.
    if (!(seconds > 0)) return;
    const int count = static_cast<int>(std::min<double>(seconds, kCapacity));
    for (int i = 0; i < count; ++i) append(0, 0);
}

double SpeedHistory::peak() const {
    double peak = 0;
    for (const QPointF& point : in_) peak = std::max(peak, point.y());
    for (const QPointF& point : out_) peak = std::max(peak, point.y());
    return peak;
}

}  // namespace expenses
