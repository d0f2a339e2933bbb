#pragma once
// Names of the preferences: the General pane's prepay setting changed (the
// dock redraws its expenses button), and a request to show the window.

#include <QString>

inline const QString KVchangeExpensesButtonPrepayPostpay = QStringLiteral("KVchangeExpensesButtonPrepayPostpay");
inline const QString kShowWindowTrasFailCheck = QStringLiteral("showWindowTrasFailCheck");
