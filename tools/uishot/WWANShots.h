#pragma once
// The modem's dialogs and the available-networks window, each in the state
// a user meets it, over a preview modem and preview networks.

#include <QImage>
#include <QString>
#include <functional>

namespace uishot {

// Renders every shot at the scale and hands each to `save` with its file
// name ("ask-pin.png" ...); false when a save failed.
bool renderWWANShots(qreal scale, const std::function<bool(const QString& name, const QImage& image)>& save);

}  // namespace uishot
