#pragma once
// Push buttons whose only own part is the title: KVButtonCell fits a title
// into the narrow launcher-style buttons (two lines and smaller type for long
// titles, "Arial" bold in zones dax and latam); KVPlainButtonCell draws it
// white in the system font, centred, and keeps a theme key.

#include <QPushButton>
#include <QString>

namespace pn {

struct ButtonCellTitle {
    QString text;          // with a line feed where it breaks
    qreal fontSize = 0;    // points; 0 keeps the button's font
    bool zoneFont = false;  // "Arial" bold instead of the button's font
    bool twoLines = false;
    bool lowered = false;   // drawn 3 points lower
};
ButtonCellTitle buttonCellTitle(const QString& title, const QString& zone);

class KVButtonCell : public QPushButton {
    Q_OBJECT
  public:
    explicit KVButtonCell(QWidget* parent = nullptr);
    explicit KVButtonCell(const QString& title, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class KVPlainButtonCell : public QPushButton {
    Q_OBJECT
  public:
    explicit KVPlainButtonCell(QWidget* parent = nullptr);
    const QString& themeKey() const { return themeKey_; }
    void setThemeKey(const QString& key) { themeKey_ = key; }
    // Stored form: the theme key under "themeKey"; a missing key reads back
    // as "gradientTheme".
    QVariantMap archive() const;
    void unarchive(const QVariantMap& stored);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString themeKey_ = QStringLiteral("gradientTheme");
};

}  // namespace pn
