#include "PultaroApp/expenses/ui/ExpensesSpeedGraphSource.h"

#include "PultaroApp/expenses/window/KVPNExpensesController.h"

QVector<QPointF> ExpensesSpeedGraphSource::dataForLine(int line) const {
    return line == 0 ? controller_.speedHistory().input() : controller_.speedHistory().output();
}

QColor ExpensesSpeedGraphSource::colorForLine(int line) const {
    // Green received, blue sent, dark enough to read on white.
    return line == 0 ? QColor(0x1e, 0x9e, 0x3a) : QColor(0x1f, 0x5f, 0xc8);
}

double ExpensesSpeedGraphSource::maximumValue(int, Axis axis) const {
    // The X range is the capacity of the history and not its present length, so the time scale
    // stays the same while the history fills.
    return axis == XAxis ? expenses::SpeedHistory::kCapacity : controller_.speedGraphMaximum();
}

QString ExpensesSpeedGraphSource::labelForTickMark(int index, Axis axis, const QString& defaultLabel) const {
    return controller_.speedGraphTickLabel(index, axis == XAxis, defaultLabel);
}
