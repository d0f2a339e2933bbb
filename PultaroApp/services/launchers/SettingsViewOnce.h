#pragma once
// A service's settings view, made by the interface on first request and kept
// while it lives; whoever shows it owns it.

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>

namespace pn::services {

class SettingsViewOnce {
  public:
    using Maker = std::function<QObject*()>;
    explicit SettingsViewOnce(Maker make = {}) : make_(std::move(make)) {}
    void setMaker(Maker make) { make_ = std::move(make); }

    // The view, made now when there is none; null without a maker.
    QObject* view() {
        if (!view_ && make_) view_ = make_();
        return view_.data();
    }

  private:
    Maker make_;
    QPointer<QObject> view_;
};

}  // namespace pn::services
