#pragma once
// The live speed graph's data, as the graph view reads it, from the expenses
// window's controller: received (green) and sent (blue) kbit/s of the last
// 300 seconds, X from 0 to 300, Y from 0 to just above the session's peak,
// tick labels in minutes ago.

#include "PultaroApp/widgets/views/TwoDGraphView.h"

class KVPNExpensesController;

class ExpensesSpeedGraphSource final : public TwoDGraphDataSource {
  public:
    explicit ExpensesSpeedGraphSource(const KVPNExpensesController& controller) : controller_(controller) {}

    int numberOfLines() const override { return 2; }
    QVector<QPointF> dataForLine(int line) const override;
    QColor colorForLine(int line) const override;
    double maximumValue(int line, Axis axis) const override;
    double minimumValue(int, Axis) const override { return 0; }
    QString labelForTickMark(int index, Axis axis, const QString& defaultLabel) const override;

  private:
    const KVPNExpensesController& controller_;
};
