#pragma once
// The application's own alert panel: an icon, the title in bold, a message
// whose height follows its text, up to three buttons and an optional "don't
// ask again" box. The default button sits on the right, the second beside
// it, the third apart on the far left. Each button ends the panel with its
// code; the window's close box (or Escape) ends it with kClosedCode.
//
// Texts are plain (never read as markup); the message may show its web
// addresses as links, and a read-only text with links may stand under it.
// A pressed link is handed out through linkActivated, never opened here.

#include <QDialog>
#include <QString>
#include <QUrl>
#include <optional>

#include "PultaroApp/widgets/image/KVImage.h"
#include "PultaroApp/widgets/links/Hyperlink.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;

class PNAlert final : public QDialog {
    Q_OBJECT
  public:
    // The codes `run` answers.
    static constexpr int kDefaultCode = 1;
    static constexpr int kSecondCode = 0;
    static constexpr int kThirdCode = -1;
    static constexpr int kClosedCode = -2;
    // The message's width; its height is the text's.
    static constexpr int kMessageWidth = 400;
    // The height the message had before the panel fitted it to its text.
    static constexpr int kDesignedMessageHeight = 48;

    struct Options {
        pn::KVImage image;                            // null: no icon
        bool linksInMessage = false;              // the message's web addresses can be clicked
        std::optional<pn::LinkedText> accessory;  // read-only text under the message
        QString dontAskAgainTitle;                // the box's text, when it is shown
    };

    // An empty second or third title: that button is not shown.
    PNAlert(const QString& title, const QString& message, const QString& defaultButtonTitle,
            const QString& secondButtonTitle, const QString& thirdButtonTitle, bool showDisablerButton,
            const Options& options, QWidget* parent = nullptr);
    PNAlert(const QString& title, const QString& message, const QString& defaultButtonTitle,
            const QString& secondButtonTitle, const QString& thirdButtonTitle, bool showDisablerButton)
        : PNAlert(title, message, defaultButtonTitle, secondButtonTitle, thirdButtonTitle, showDisablerButton,
                  Options()) {}

    // Runs the panel modally and answers the code it ended with.
    int run();
    // The box's state when a button closed the panel; false when the close box did.
    bool dontAskAgain() const { return dontAskAgain_; }

    // The message's text; call sizeToFit after it.
    void setMessage(const QString& message);
    // Fits the message's height to its text (plus 10) and the window's height
    // by the same difference; the buttons to their titles, the default one
    // keeping its right edge. A message that would make the window taller
    // than the screen's usable height is cut to fit and scrolls.
    void sizeToFit();
    // The height `text` takes in `font`, wrapped at `width`, without padding.
    static qreal heightForDrawingString(const QString& text, const QFont& font, qreal width);

    void reject() override;

  signals:
    void linkActivated(const QUrl& link);

  private:
    QPushButton* addButton(const char* name, const QString& title, int code);
    void buttonClicked(int code);

    QTextBrowser* messageLabel_ = nullptr;
    QPushButton* defaultButton_ = nullptr;
    QPushButton* secondButton_ = nullptr;
    QPushButton* thirdButton_ = nullptr;
    QCheckBox* dontAskAgainButton_ = nullptr;
    bool linksInMessage_ = false;
    bool dontAskAgain_ = false;
};
