#pragma once
// The recipients field of the compose window: each recipient a rounded chip
// in a row that wraps, followed by the line the user types in. Return, Tab,
// a comma or a semicolon, or leaving the field, turns the typed text into a
// token; Backspace on an empty line removes the last token. While typing,
// the people of the address book whose names hold the text are offered.

#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "PultaroApp/sms/compose/RecipientTokens.h"

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace pn::sms {

class RecipientTokenField final : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        // The token of the text typed (see tokenFromTypedText).
        std::function<std::optional<RecipientToken>(const QString&)> tokenFromText;
        // The completions of the text being typed (see completionsFor).
        std::function<QStringList(const QString&)> completions;
    };

    explicit RecipientTokenField(Services services, QWidget* parent = nullptr);

    const std::vector<RecipientToken>& tokens() const { return tokens_; }
    void setTokens(std::vector<RecipientToken> tokens);
    void appendTokens(const std::vector<RecipientToken>& tokens);
    // Turns the text being typed into a token, if there is any.
    void commitTypedText();
    QLineEdit* input() const { return input_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  signals:
    // The tokens changed (added, removed or relabelled).
    void changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    struct Layout {
        std::vector<QRect> chips;
        QRect input;
        int height = 0;
    };
    Layout layoutFor(int width) const;
    void relayout();
    void updateCompletions(const QString& text);

    Services services_;
    std::vector<RecipientToken> tokens_;
    std::vector<QRect> chipRects_;
    QLineEdit* input_ = nullptr;
    QCompleter* completer_ = nullptr;
    QStringListModel* completionModel_ = nullptr;
};

}  // namespace pn::sms
