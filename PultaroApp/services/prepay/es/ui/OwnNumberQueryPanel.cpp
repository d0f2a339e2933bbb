/*
 * Joins a button, a progress dialog and the ending alerts to a query that other panels may share.
 * A click leads to startQuery, and the query's signals then drive setAsking and showOutcome. Every
 * panel on the query receives those signals, so `startedHere_` marks the one that began it: only
 * that one shows the dialog and reports the ending, while the others just disable their buttons.
 */
#include "PultaroApp/services/prepay/es/ui/OwnNumberQueryPanel.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"

namespace pn {

// The dialog is a child of `parent`, not of this object, so Qt deletes it with that widget. The
// query is kept by reference and must outlive this object too.
OwnNumberQueryPanel::OwnNumberQueryPanel(OwnNumberQuery& query, QPushButton& button,
                                         std::function<QString(const QString&)> localize, UserAlerts* alerts,
                                         QWidget* parent)
    : QObject(parent),
      query_(query),
      button_(button),
      localize_(std::move(localize)),
      alerts_(alerts),
      panel_(new QDialog(parent)) {
    panel_->setObjectName(QStringLiteral("queryingPanel"));
    panel_->setWindowTitle(tr_("window.general.preferences.querying.number"));
    auto* layout = new QVBoxLayout(panel_);
    layout->addWidget(pn::plainLabel(tr_("window.general.preferences.querying.number"), panel_));
    auto* progress = new QProgressBar(panel_);
    progress->setObjectName(QStringLiteral("queryingProgress"));
    progress->setRange(0, 0);  // indeterminate
    layout->addWidget(progress);

    QObject::connect(&button_, &QPushButton::clicked, this, &OwnNumberQueryPanel::startQuery);
    QObject::connect(&query, &OwnNumberQuery::askingChanged, this, &OwnNumberQueryPanel::setAsking);
    QObject::connect(&query, &OwnNumberQuery::finished, this, &OwnNumberQueryPanel::showOutcome);
}

void OwnNumberQueryPanel::startQuery() {
    if (query_.isAsking()) return;
    // Set before start(), so that a signal raised while start() is still running already finds
    // this panel marked as the starter.
    startedHere_ = true;
    query_.start();
    // Nothing sent (no modem, not registered), or already ended at once.
    if (!query_.isAsking()) startedHere_ = false;
}

QString OwnNumberQueryPanel::tr_(const char* key) const {
    const QString k = QString::fromUtf8(key);
    return localize_ ? localize_(k) : k;
}

// Runs in each panel on the query, whichever button was clicked. Where the query was not started,
// hide() acts on a dialog that is already hidden and changes nothing.
void OwnNumberQueryPanel::setAsking(bool asking) {
    button_.setEnabled(!asking);
    // One query, one progress panel: the one whose button started it.
    if (asking && startedHere_) {
        panel_->show();
        panel_->raise();
    } else {
        panel_->hide();
    }
}

void OwnNumberQueryPanel::showOutcome(OwnNumberQuery::Outcome outcome) {
    using Outcome = OwnNumberQuery::Outcome;
    // The exchange reads and clears the mark in one step, before the outcome is looked at. It is
    // thus cleared after an answer as well; otherwise a later query from another panel would show
    // its progress here too.
    if (!std::exchange(startedHere_, false) || outcome == Outcome::Answered) return;
    if (!alerts_) {
        LC_LOG_INFO("The own-number query ended without a number (%d)", static_cast<int>(outcome));
        return;
    }
    // These are the defaults for endings without a case below. RadioOff replaces only the message
    // and keeps this title; WrongAnswer and NoSim replace both.
    QString title = tr_("error.invalid.response.cz.title");
    QString message = tr_("window.general.preferences.querying.number.error");
    if (outcome == Outcome::WrongAnswer) {
        title = tr_("window.general.preferences.number.unrecognised.title");
        message = tr_("window.general.preferences.number.unrecognised.msg");
    } else if (outcome == Outcome::RadioOff) {
        message = tr_("window.prepay.es.query.radio.off");
    } else if (outcome == Outcome::NoSim) {
        title = tr_("error.sim.failure.title");
        message = tr_("error.sim.failure.msg");
    }
    alerts_->runModalAlert(title, message, tr_("OK"), {});
}

}  // namespace pn
