#pragma once
// A box whose background is a gradient, bottom to top (the unified dark
// gradient unless another is set).

#include <QFrame>
#include <optional>

#include "PultaroApp/widgets/drawing/KVGradient.h"

namespace pn {

class PNGradientBox : public QFrame {
    Q_OBJECT
  public:
    explicit PNGradientBox(QWidget* parent = nullptr);
    KVGradient gradient();
    void setGradient(const KVGradient& gradient);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<KVGradient> gradient_;
};

}  // namespace pn
