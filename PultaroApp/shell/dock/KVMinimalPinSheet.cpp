/*
 * Asks for a SIM PIN and hands the typed digits to the sendPin_ callback, whose returned state
 * decides what happens next. ask() shows the sheet with an empty field; typing switches OK on or
 * off, and both Return and OK end in submit(). States 10 and 20 keep the sheet open with a
 * message, while another state hides it.
 */
#include "PultaroApp/shell/dock/KVMinimalPinSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "PultaroApp/foundation/strings/StringsTables.h"

namespace pn::dock {

namespace {
QString text(const char* key) { return StringsTables::shared().localizedString(QString::fromLatin1(key)); }
}  // namespace

KVMinimalPinSheet::KVMinimalPinSheet(std::function<int(const QString&)> sendPin, QWidget* parent)
    : QWidget(parent, Qt::Dialog), sendPin_(std::move(sendPin)) {
    setObjectName(QStringLiteral("pinSheet"));
    setWindowTitle(text("window.pin.title"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    auto* prompt = new QLabel(text("window.pin.prompt"), this);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("pinField"));
    field_->setEchoMode(QLineEdit::Password);
    field_->setMaxLength(8);
    field_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), field_));
    layout->addWidget(field_);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("pinMessage"));
    message_->setStyleSheet(QStringLiteral("color: #c0392b"));
    layout->addWidget(message_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok_ = new QPushButton(text("OK"), this);
    ok_->setObjectName(QStringLiteral("pinOkButton"));
    ok_->setDefault(true);
    ok_->setEnabled(false);
    row->addWidget(ok_);
    layout->addLayout(row);
    connect(field_, &QLineEdit::textChanged, this,
            [this](const QString& pin) { ok_->setEnabled(isWellFormedPin(pin)); });
    // The validator also accepts fewer than four digits, so Return can reach submit() while OK is
    // still disabled; submit() therefore checks the length itself.
    connect(field_, &QLineEdit::returnPressed, this, [this] { submit(); });
    connect(ok_, &QPushButton::clicked, this, [this] { submit(); });
}

bool KVMinimalPinSheet::isWellFormedPin(const QString& pin) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4,8}$"));
    return digits.match(pin).hasMatch();
}

void KVMinimalPinSheet::ask() {
    field_->clear();
    // The answer to the last try stays readable when ask() comes again while the sheet is open; a
    // hidden sheet starts without it.
    if (!isVisible()) message_->clear();
    show();
    raise();
    activateWindow();
    field_->setFocus();
}

void KVMinimalPinSheet::submit() {
    const QString pin = field_->text();
    // pin holds its own copy, so the field is emptied on every path, even a refused one. Emptying
    // a filled field also fires textChanged, which disables OK again.
    field_->clear();
    if (!isWellFormedPin(pin) || !sendPin_) return;
    const int state = sendPin_(pin);
    if (state == 10) {
        message_->setText(text("window.pin.wrong"));
    } else if (state == 20) {
        message_->setText(text("window.puk.needed"));
    } else {
        hide();
    }
}

}  // namespace pn::dock
