/*
 * Keeps the recipients as a list of tokens, drawn as chips, with a line edit placed after the last
 * one. Whatever alters the list then calls relayout(), which stores new chip rectangles and moves
 * the line edit, and emits changed(). Typed text gets into the list through commitTypedText(),
 * reached from the key filter, from loss of focus and from a chosen completion. Painting works
 * from the stored rectangles and computes no layout of its own.
 */
#include "PultaroApp/sms/compose/ui/RecipientTokenField.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStringListModel>

namespace pn::sms {

namespace {

constexpr int kMargin = 4;
constexpr int kSpacing = 4;
constexpr int kChipPadding = 8;
constexpr int kLeastInputWidth = 90;
const QColor kChipFill(0xDD, 0xE9, 0xF8);
const QColor kChipBorder(0x86, 0xA9, 0xD9);

}  // namespace

RecipientTokenField::RecipientTokenField(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("toTokenFieldField"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    input_ = new QLineEdit(this);
    input_->setObjectName(QStringLiteral("tokenInput"));
    input_->setFrame(false);
    // The filter sees keys before the line edit does, so Return, Tab and the separators can be
    // taken away from it.
    input_->installEventFilter(this);
    setFocusProxy(input_);

    completionModel_ = new QStringListModel(this);
    completer_ = new QCompleter(completionModel_, this);
    // The completions service has already picked the matches, so the popup shows the model's rows
    // without filtering them again.
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setWidget(input_);
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& chosen) {
                input_->setText(chosen);
                commitTypedText();
            });
    // textEdited fires for the user's edits but not for setText() or clear(), so committing a text
    // does not reopen the popup.
    connect(input_, &QLineEdit::textEdited, this, &RecipientTokenField::updateCompletions);
    relayout();
}

void RecipientTokenField::setTokens(std::vector<RecipientToken> tokens) {
    tokens_ = std::move(tokens);
    relayout();
    emit changed();
}

void RecipientTokenField::appendTokens(const std::vector<RecipientToken>& tokens) {
    if (tokens.empty()) return;
    tokens_.insert(tokens_.end(), tokens.begin(), tokens.end());
    relayout();
    emit changed();
}

// The line is emptied before the text is turned into a token, so listeners of changed() find it
// blank, and text that yields no token is dropped.
void RecipientTokenField::commitTypedText() {
    const QString typed = input_->text();
    input_->clear();
    completer_->popup()->hide();
    if (!services_.tokenFromText) return;
    if (std::optional<RecipientToken> token = services_.tokenFromText(typed)) appendTokens({*token});
}

void RecipientTokenField::updateCompletions(const QString& text) {
    completionModel_->setStringList(services_.completions ? services_.completions(text) : QStringList());
    if (completionModel_->rowCount() == 0) {
        completer_->popup()->hide();
        return;
    }
    completer_->complete();
    // Nothing is chosen until the user moves to a completion.
    completer_->popup()->setCurrentIndex({});
}

bool RecipientTokenField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != input_) return QWidget::eventFilter(watched, event);
    // The frame's colour depends on the line edit's focus, so this widget must repaint when that
    // focus changes.
    if (event->type() == QEvent::FocusIn) update();
    if (event->type() == QEvent::FocusOut) {
        update();
        // While the completions are showing, losing focus must not turn a half-typed name into a
        // token before the user has chosen.
        if (!completer_->popup()->isVisible()) commitTypedText();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool typing = !input_->text().trimmed().isEmpty();
    // The separator is swallowed even on a blank line, so typing one never puts it in the text.
    if (key->text() == QLatin1String(",") || key->text() == QLatin1String(";")) {
        commitTypedText();
        return true;
    }
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            // An empty line lets Tab move on as usual.
            if (!typing) return key->key() != Qt::Key_Tab;
            commitTypedText();
            return true;
        case Qt::Key_Backspace:
            // The text is tested untrimmed here: a line holding only spaces loses a space, not a
            // token.
            if (!input_->text().isEmpty() || tokens_.empty()) return false;
            tokens_.pop_back();
            relayout();
            emit changed();
            return true;
        default:
            return false;
    }
}

// Fills rows from left to right. At width 320 the right edge is 316: chips 150 and 100 wide start
// at 4 and 158, leaving x at 262. The input needs 90 more, and 352 is past 316, so it gets the
// next row, from 4 to 316. With rows 24 high, that row starts at y 32 and the total height is 60.
RecipientTokenField::Layout RecipientTokenField::layoutFor(int width) const {
    Layout layout;
    const QFontMetrics metrics(font());
    const int rowHeight = std::max(metrics.height() + 6, input_->sizeHint().height());
    // However narrow the widget, the input keeps its least width: width 0 gives a right edge of
    // 94.
    const int right = std::max(width - kMargin, kMargin + kLeastInputWidth);
    int x = kMargin;
    int y = kMargin;
    for (const RecipientToken& token : tokens_) {
        const int chipWidth =
            std::min(metrics.horizontalAdvance(token.label) + 2 * kChipPadding + 2, right - kMargin);
        // The first chip of a row never wraps, which would only leave an empty row; its width is
        // already capped to fit.
        if (x > kMargin && x + chipWidth > right) {
            x = kMargin;
            y += rowHeight + kSpacing;
        }
        layout.chips.emplace_back(x, y, chipWidth, rowHeight);
        x += chipWidth + kSpacing;
    }
    if (x > kMargin && x + kLeastInputWidth > right) {
        x = kMargin;
        y += rowHeight + kSpacing;
    }
    layout.input = QRect(x, y, right - x, rowHeight);
    layout.height = y + rowHeight + kMargin;
    return layout;
}

void RecipientTokenField::relayout() {
    const Layout layout = layoutFor(width());
    chipRects_ = layout.chips;
    input_->setGeometry(layout.input);
    // Asks the parent layout for a new height only when it differs, since resizeEvent() comes back
    // through here.
    if (layout.height != height()) updateGeometry();
    update();
}

QSize RecipientTokenField::sizeHint() const { return {320, heightForWidth(320)}; }

QSize RecipientTokenField::minimumSizeHint() const {
    return {kLeastInputWidth + 2 * kMargin, layoutFor(0).height};
}

int RecipientTokenField::heightForWidth(int width) const { return layoutFor(width).height; }

void RecipientTokenField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void RecipientTokenField::mousePressEvent(QMouseEvent* event) {
    input_->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void RecipientTokenField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The field's own frame, as a line edit draws it.
    painter.setPen(palette().color(hasFocus() || input_->hasFocus() ? QPalette::Highlight : QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);

    const QFontMetrics metrics(font());
    for (std::size_t i = 0; i < tokens_.size() && i < chipRects_.size(); ++i) {
        // The half pixels put the one-pixel border on pixel centres, so it stays sharp; the larger
        // vertical inset makes the chip slimmer than its row.
        const QRectF chip = QRectF(chipRects_[i]).adjusted(0.5, 2.5, -0.5, -2.5);
        painter.setPen(kChipBorder);
        painter.setBrush(kChipFill);
        painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        painter.setPen(palette().color(QPalette::Text));
        const QRect textRect = chipRects_[i].adjusted(kChipPadding, 0, -kChipPadding, 0);
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(tokens_[i].label, Qt::ElideMiddle, textRect.width()));
    }
}

}  // namespace pn::sms
