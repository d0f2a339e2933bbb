#pragma once
// The expenses window's questions as warning message boxes over the window.

#include <QPointer>
#include <QWidget>

#include "PultaroApp/expenses/window/ExpensesQuestions.h"

class ExpensesQuestionBox final : public ExpensesQuestions {
  public:
    void setParent(QWidget* parent) { parent_ = parent; }
    int runAlert(const QString& title, const QString& text, const QStringList& buttons) override;

  private:
    QPointer<QWidget> parent_;
};
