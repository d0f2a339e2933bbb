/*
 * Builds a static view of two word-wrapped labels, with a stretch below that keeps them at the
 * top. The constructor does all the work.
 */
#include "PultaroApp/services/prepay/es/ui/KVPrepayESPreferencesController.h"

#include <QLabel>
#include <QVBoxLayout>

#include "PultaroApp/widgets/text/PlainText.h"

KVPrepayESPreferencesController::KVPrepayESPreferencesController(
    const std::function<QString(const QString& key)>& localize, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PrepayESPreferences"));
    // Without a `localize` function the key itself is shown. It is captured by reference, so this
    // lambda must stay within the constructor.
    const auto tr = [&localize](const char* key) {
        const QString k = QString::fromUtf8(key);
        return localize ? localize(k) : k;
    };
    auto* layout = new QVBoxLayout(this);
    for (const char* key : {"window.prepay.es.preferences.text", "window.prepay.es.preferences.number"}) {
        auto* text = pn::plainLabel(tr(key), this);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    layout->addStretch();
}
