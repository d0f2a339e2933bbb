#pragma once
// The modal questions of the expenses window (the reset's confirmation): the
// window asks them over itself; tests answer them with a fake.

#include <QString>
#include <QStringList>

class ExpensesQuestions {
  public:
    virtual ~ExpensesQuestions() = default;
    // A warning with the buttons in order; answers the chosen button's
    // index (the first when it cannot be asked).
    virtual int runAlert(const QString& title, const QString& text, const QStringList& buttons) = 0;
};
