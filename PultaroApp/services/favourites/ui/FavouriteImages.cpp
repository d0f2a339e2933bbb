/*
 * Turns a favourite into the picture of its row: ready-made images for operator and web
 * favourites, a lookup by file type for the others. The type is cut from the path, looked for in
 * the desktop's icon theme, and painted on a drawn page when the theme has no icon. The images
 * made here keep their own copy of the icon or label, so they can be drawn after the call has
 * returned.
 */
#include "PultaroApp/services/favourites/ui/FavouriteImages.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainterPath>

#include "PultaroApp/services/favourites/KVFavourite.h"

namespace pn::favourites {

namespace {

constexpr qreal kPageSide = 32;

// A sheet of paper with a folded corner and the type across it.
KVImage drawnPage(const QString& type) {
    // Only what follows the last point is written, in capitals and cut to four letters: "tar.gz"
    // gives "GZ". A type without a point is taken whole.
    const QString label = type.section(QLatin1Char('.'), -1).left(4).toUpper();
    return KVImage(QSizeF(kPageSide, kPageSide), [label](QPainter& painter, const QRectF& target) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(target.topLeft());
        // Maps the 32 by 32 drawing onto the target: at 16 by 16 the page's right edge moves from
        // 26 to 13.
        painter.scale(target.width() / kPageSide, target.height() / kPageSide);
        QPainterPath page;
        page.moveTo(6, 2);
        page.lineTo(20, 2);
        page.lineTo(26, 8);
        page.lineTo(26, 30);
        page.lineTo(6, 30);
        page.closeSubpath();
        painter.setPen(QPen(QColor(0x8a, 0x94, 0x9c), 1));
        painter.setBrush(Qt::white);
        painter.drawPath(page);
        QPainterPath fold;
        fold.moveTo(20, 2);
        fold.lineTo(20, 8);
        fold.lineTo(26, 8);
        painter.setBrush(QColor(0xe2, 0xea, 0xef));
        painter.drawPath(fold);
        if (!label.isEmpty()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x00, 0x51, 0x7a));
            painter.drawRoundedRect(QRectF(2, 16, 22, 9), 1.5, 1.5);
            QFont font;
            // Four letters get the smaller font so that they fit the 22 wide band.
            font.setPixelSize(label.size() > 3 ? 6 : 7);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QRectF(2, 16, 22, 9), Qt::AlignCenter, label);
        }
        painter.restore();
    });
}

}  // namespace

QString fileTypeOfPath(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // A leading point counts too, so ".profile" has the type "profile"; "notes." has an empty one.
    const qsizetype point = name.indexOf(QLatin1Char('.'));
    return point < 0 ? QString() : name.mid(point + 1);
}

KVImage fileTypeImage(const QString& type) {
    if (!type.isEmpty()) {
        // Only the made-up name is matched, not any content, so no such file has to exist.
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + type,
                                                               QMimeDatabase::MatchExtension);
        // The generic icon stands in when the theme lacks the specific one; if both are missing
        // the icon is null and the page is drawn.
        const QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
        if (!icon.isNull()) {
            return KVImage(QSizeF(kPageSide, kPageSide), [icon](QPainter& painter, const QRectF& target) {
                icon.paint(&painter, target.toAlignedRect());
            });
        }
    }
    return drawnPage(type);
}

KVImage favouriteRowImage(const KVFavourite& favourite, const FavouriteRowImages& images) {
    if (!favourite.isUserDefined()) return images.operatorImage;
    const KVSubFavourite* sub = favourite.subFavourite();
    // A user favourite without a single sub-favourite also gets the web picture, as there is no
    // file to ask for.
    if (!sub || sub->type() == KVFavouriteTypeWeb) return images.webImage;
    return fileTypeImage(fileTypeOfPath(sub->file()));
}

}  // namespace pn::favourites
