#pragma once
// The application's style: the desktop's own, except that the toolbar's
// overflow arrows are drawn here. The style reads those from Qt's picture
// files, which makes Qt load every image-format plugin to ask whether it
// reads them; the preferences window's toolbar asks for them at each start.

#include <QProxyStyle>

namespace pn {

class ApplicationStyle final : public QProxyStyle {
    Q_OBJECT
  public:
    // Over the style of that name (the one the application would use).
    explicit ApplicationStyle(const QString& baseStyleName);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace pn
