/*
 * Answers image lookups by name from a set that the test fills, so both found and missing images
 * can be tried without image files.
 */
#pragma once
// A theme that has the images it is told to have.

#include <QSet>

#include "PultaroApp/foundation/images/ThemedImages.h"
#include "fakes/CallRecorder.h"

class FakeThemedImages final : public ThemedImages {
  public:
    explicit FakeThemedImages(CallRecorder& recorder) : recorder_(recorder) {}
    std::optional<ImageRef> themedImageNamed(const QString& name) const override {
        // Logged before the set is checked, so lookups that fail appear as well.
        recorder_.record("theme.themedImageNamed " + name);
        if (!imageNames.contains(name)) return std::nullopt;
        return ImageRef{name};
    }
    // Answered without a log line and without a look at imageNames, so this icon exists even for
    // an empty theme.
    ImageRef themedIconAlertsNamedAlwaysConnected() const override { return ImageRef{alertIconName}; }

    QSet<QString> imageNames;
    QString alertIconName = QStringLiteral("alert-always-connected");

  private:
    CallRecorder& recorder_;
};
