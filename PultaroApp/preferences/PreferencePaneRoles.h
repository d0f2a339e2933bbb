#pragma once
// What the preferences window asks of particular panes: the General pane
// shows the user's own details and keeps the numbers typed there, the
// Services pane selects one service.

#include <QString>

class UserDetailsPane {
  public:
    virtual ~UserDetailsPane() = default;
    // Shows the section with the user's own details.
    virtual void selectUserDetails(bool bringToFront) = 0;
    // Keeps the user's mobile and broadband numbers; false when they were
    // not kept and the user must see them again.
    virtual bool saveMPNyMBN() = 0;
};

class ServiceSelectingPane {
  public:
    virtual ~ServiceSelectingPane() = default;
    virtual void selectService(const QString& uid) = 0;
};
