#pragma once
// The modal alerts of the application shell: a title, a message, up to three
// buttons and an optional don't-ask-again box. The widgets answer them on
// screen; tests answer them with a recording fake.

#include <QString>
#include <QStringList>

struct AlertRequest {
    enum class Style { Informational, Warning, Critical };
    QString title;
    QString message;
    QString informativeText;
    QStringList buttons;      // first is the default; none gives one "OK"
    QString suppressionText;  // empty: no box
    Style style = Style::Warning;
};

struct AlertAnswer {
    int button = 0;           // index into the buttons; 0 is the first
    bool suppressed = false;  // the box was ticked
};

class ShellAlerts {
  public:
    virtual ~ShellAlerts() = default;
    virtual AlertAnswer runAlert(const AlertRequest& request) = 0;
};
