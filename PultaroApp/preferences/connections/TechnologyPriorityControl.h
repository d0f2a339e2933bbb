#pragma once
// The technology priority on show: the technologies' icons in priority
// order, from left to right, with a chevron between each two.

#include <QList>
#include <QStringList>
#include <QWidget>

#include "PultaroApp/widgets/image/KVImage.h"

// A technology's icon in the zone's theme; null for other technologies.
pn::KVImage technologyIcon(const QString& technology);

class TechnologyPriorityControl final : public QWidget {
  public:
    explicit TechnologyPriorityControl(QWidget* parent = nullptr);

    // The order and each technology's icon at the same position.
    void setTechnologies(const QStringList& technologies, const QList<pn::KVImage>& icons);
    const QStringList& technologies() const { return technologies_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QStringList technologies_;
    QList<pn::KVImage> icons_;
};
