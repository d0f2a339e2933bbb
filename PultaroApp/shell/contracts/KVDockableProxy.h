/*
 * Answers the dock from an id, a picture and a callable fixed at construction; everything else
 * keeps KVDockable's defaults, so its name is the uid.
 */
#pragma once
// A plain dock item that runs one action of another object.

#include <QString>
#include <functional>
#include <utility>

#include "PultaroApp/foundation/images/ThemedImages.h"
#include "PultaroApp/shell/contracts/KVDockable.h"

class KVDockableProxy final : public KVDockable {
  public:
    KVDockableProxy(QString uid, ImageRef image, std::function<void()> action)
        : uid_(std::move(uid)), image_(std::move(image)), action_(std::move(action)) {}

    QString uid() const override { return uid_; }
    const ImageRef& image() const { return image_; }
    ImageRef dockImage() const override { return image_; }
    void run() override {
        // Calling an empty std::function would throw, so an item without an action does nothing.
        if (action_) action_();
    }

  private:
    QString uid_;
    ImageRef image_;
    std::function<void()> action_;
};
