#pragma once
// The Spanish pay-and-go service's settings view in the Services pane
// ("PrepayESPreferences"): what the service offers. Its own number and
// billing live in the General pane, which the window's settings button opens.

#include <QWidget>
#include <functional>

class KVPrepayESPreferencesController final : public QWidget {
    Q_OBJECT
  public:
    explicit KVPrepayESPreferencesController(const std::function<QString(const QString& key)>& localize,
                                             QWidget* parent = nullptr);
};
