#pragma once
// A toast factory that builds the connection-error toast as the interface
// does, with the strings-table key in place of its localised text.

#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "fakes/CallRecorder.h"

class FakeVisualNotificationFactory final : public PNVisualNotificationFactory {
  public:
    explicit FakeVisualNotificationFactory(CallRecorder& recorder) : recorder_(recorder) {}
    platform::Notification errorNotificationForError(const std::optional<Error>& error,
                                                     const QVariantMap& request) const override;

    QString appName = QStringLiteral("Pultaro Norvane");

  private:
    CallRecorder& recorder_;
};
