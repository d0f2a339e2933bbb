/*
 * Draws push buttons whose title is laid out by hand. The style paints the button with its text
 * taken out, and the title goes on top in a chosen font, cut with an ellipsis where it is too
 * wide. For KVButtonCell, buttonCellTitle() picks the line break, font and size from the title's
 * length and the zone, which is read at each paint; KVPlainButtonCell uses one fixed font in
 * white.
 */
#include "PultaroApp/widgets/buttons/KVButtonCell.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"

namespace pn {

// The length and the first blank decide. "Call forwarding" has 15 characters and its blank at 4,
// so the blank becomes the break; "Voicemailbox" has 12 and no blank, and is split after nine into
// "Voicemail" and "box". A size of 0 leaves the font's own size alone.
ButtonCellTitle buttonCellTitle(const QString& t, const QString& zone) {
    const QString lower = zone.toLower();
    const bool zoneFont = lower == QLatin1String("dax") || lower == QLatin1String("latam");
    const qsizetype n = t.size();
    const qsizetype b = t.indexOf(u' ');
    const auto breakAt = [&](qsizetype at) { return t.left(at) + u'\n' + t.mid(at + 1); };
    const auto splitAt = [&](qsizetype k) { return t.left(k) + u'\n' + t.mid(k); };
    // Has to come before the length tests: with eleven characters and no blank it would stay on
    // one line.
    if (t == QLatin1String("Adress-buch")) return {QStringLiteral("Adress-\nbuch"), 9, zoneFont, true, true};
    if (n >= 19) return {b >= 4 && b <= 12 ? breakAt(b) : splitAt(12), 8, zoneFont, true, true};
    if (n >= 12) return {b >= 4 && b <= 9 ? breakAt(b) : splitAt(9), 11, zoneFont, true, true};
    if (n == 11 && b >= 4) return {breakAt(b), 11, zoneFont, true, true};
    // Eleven characters without a usable blank (none, or one among the first
    // four) stay on one line in the smaller type.
    if (n == 11) return {t, 9, zoneFont, false, false};
    if (n == 0) return {t, 0, false, false, false};
    return {t, zoneFont ? 10.5 : 0, zoneFont, false, false};
}

KVButtonCell::KVButtonCell(QWidget* parent) : QPushButton(parent) {}
KVButtonCell::KVButtonCell(const QString& title, QWidget* parent) : QPushButton(title, parent) {}

void KVButtonCell::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const ButtonCellTitle title = buttonCellTitle(text(), KVThemeManager::shared().zone());
    QFont font = this->font();
    if (title.zoneFont) font = createSecureFont(QStringLiteral("Arial"), 11, true);
    // Set after the font is chosen, so the size also applies to the zone font; 10.5 rounds to 11
    // pixels.
    if (title.fontSize > 0) font.setPixelSize(std::max(1, qRound(title.fontSize)));
    QRectF box = rect();
    if (title.lowered) box.translate(0, 3);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setClipRect(rect());
    const QFontMetricsF metrics(font);
    QStringList lines = title.text.split(u'\n');
    // Each line is shortened by itself, so a long first line leaves the second one whole.
    for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, box.width() - 4);
    painter.drawText(box, Qt::AlignCenter, lines.join(u'\n'));
}

KVPlainButtonCell::KVPlainButtonCell(QWidget* parent) : QPushButton(parent) {}

QVariantMap KVPlainButtonCell::archive() const { return {{QStringLiteral("themeKey"), themeKey_}}; }

void KVPlainButtonCell::unarchive(const QVariantMap& stored) {
    const QVariant key = stored.value(QStringLiteral("themeKey"));
    // A key that is missing, empty or not convertible to text falls back to "gradientTheme", so
    // themeKey_ is not empty after a restore.
    themeKey_ = key.canConvert<QString>() && !key.toString().isEmpty() ? key.toString() : QStringLiteral("gradientTheme");
}

void KVPlainButtonCell::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QFont font = systemFontOfSize(13);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(text(), Qt::ElideRight, width() - 4));
}

}  // namespace pn
