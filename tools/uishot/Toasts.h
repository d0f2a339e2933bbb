#pragma once
// The toasts of each kind, as they show on screen.

#include <QImage>
#include <QString>
#include <vector>

namespace uishot {

struct ToastShot {
    QString name;  // the file's stem: "toast-generic", ...
    QImage image;
};

// Each kind of toast on a light backdrop, at the scale given.
std::vector<ToastShot> renderToasts(qreal scale);

}  // namespace uishot
