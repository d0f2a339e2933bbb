#pragma once
// The images of the interface's current theme, as code without a user
// interface sees them: by name only. The interface draws them.

#include <QString>
#include <optional>

struct ImageRef {
    QString name;
    bool themed = true;  // looked up in the current theme, else a plain named image
    friend bool operator==(const ImageRef&, const ImageRef&) = default;
};

class ThemedImages {
  public:
    virtual ~ThemedImages() = default;
    // The image of that name in the current theme; nothing when the theme has none.
    virtual std::optional<ImageRef> themedImageNamed(const QString& name) const = 0;
    // The theme's icon for alerts that ask about the connection.
    virtual ImageRef themedIconAlertsNamedAlwaysConnected() const = 0;
};
