#pragma once
// The gallery sheet: every widget of the kit in each of its states, built
// over the shared theme.

#include <QWidget>
#include <memory>

namespace uishot {

std::unique_ptr<QWidget> makeGallery();

}  // namespace uishot
