#pragma once
// The profile editor's sheet: a new profile, a filled one (its connection and
// DNS sections), the United Kingdom's texts, a name another profile has (the
// error over the sheet), and the advanced proxy panel with separate proxies
// and with one proxy for all.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderProfileEditorShots(qreal scale);

}  // namespace uishot
