/*
 * Builds the advanced proxy panel, which edits the caller's draft directly and holds no copy of
 * its own. One loop makes an address and a port field for each protocol and binds them to the
 * draft, and the other options are bound in the same way. Ticking the same-proxy box leaves only
 * the first protocol's fields enabled. The buttons and Escape just emit signals, and the editor
 * decides what is kept and when the panel closes.
 */
#include "PultaroApp/preferences/connections/profiles/ProfileProxyPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

#include "PultaroApp/widgets/text/PlainText.h"

namespace pn {

namespace {

constexpr int kPanelPortFieldWidth = 64;

// The protocols' labels, in the order of sysconfig::kProxyProtocols.
const char* const kProtocolLabels[] = {
    "profile.editor.proxy.http",  "profile.editor.proxy.https", "profile.editor.proxy.ftp",
    "profile.editor.proxy.socks", "profile.editor.proxy.rtsp",  "profile.editor.proxy.gopher",
};
// The loop below indexes the labels by protocol, so a missing label would be read past the end of
// the array. Only the count is checked here; the order has to be kept by hand.
static_assert(std::size(kProtocolLabels) == sysconfig::kProxyProtocolCount);

}  // namespace

// bindings_ keeps a reference to the draft, so the draft must outlive the panel. The constructor
// does not call refresh(); call it before showing the panel, so that the same-proxy rule matches
// the draft.
ProfileProxyPanel::ProfileProxyPanel(KVSubProfileFields& draft, const Localize& localize, QWidget* parent)
    : QDialog(parent), bindings_(draft) {
    setObjectName(QStringLiteral("advancedProxyPanel"));
    setWindowTitle(localize(QStringLiteral("profile.editor.proxy.panel.title")));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(10);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(pn::plainLabel(localize(QStringLiteral("profile.editor.proxy.server")), this), 0, 1);
    grid->addWidget(pn::plainLabel(localize(QStringLiteral("profile.editor.proxy.port")), this), 0, 2);
    for (std::size_t i = 0; i < sysconfig::kProxyProtocolCount; ++i) {
        // Grid row 0 holds the column headings, so protocol 0 goes into row 1. The same index i
        // picks the label, the sysconfig keys and the draft members, so these three tables must
        // share one order.
        const int row = int(i) + 1;
        grid->addWidget(pn::plainLabel(localize(QString::fromLatin1(kProtocolLabels[i])), this), row, 0);
        addresses_[i] = new QLineEdit(this);
        addresses_[i]->setObjectName(QString::fromLatin1(sysconfig::kProxyProtocols[i].addressKey) +
                                     QStringLiteral("Field"));
        addresses_[i]->setMinimumWidth(200);
        ports_[i] = new QLineEdit(this);
        ports_[i]->setObjectName(QString::fromLatin1(sysconfig::kProxyProtocols[i].portKey) +
                                 QStringLiteral("Field"));
        ports_[i]->setFixedWidth(kPanelPortFieldWidth);
        grid->addWidget(addresses_[i], row, 1);
        grid->addWidget(ports_[i], row, 2);
        bindings_.text(addresses_[i], kProxyFields[i].address);
        bindings_.port(ports_[i], kProxyFields[i].port);
    }
    layout->addLayout(grid);

    sameProxy_ = new QCheckBox(localize(QStringLiteral("profile.editor.proxy.same")), this);
    sameProxy_->setObjectName(QStringLiteral("sameProxyCheckBoxButton"));
    bindings_.check(sameProxy_, &KVSubProfileFields::sameProxyConfiguration);
    // The slot takes no argument and reads the box itself, which lets refresh() call it directly
    // as well.
    connect(sameProxy_, &QCheckBox::toggled, this, &ProfileProxyPanel::changeSameProxyProtocols);
    layout->addWidget(sameProxy_);

    auto* bypass = new QCheckBox(localize(QStringLiteral("profile.editor.proxy.bypass.local")), this);
    bypass->setObjectName(QStringLiteral("dontUseProxyForLocalAddresses"));
    bindings_.check(bypass, &KVSubProfileFields::useBypassLocalAddresses);
    layout->addWidget(bypass);
    layout->addWidget(pn::plainLabel(localize(QStringLiteral("profile.editor.proxy.bypass.list")), this));
    auto* localAddresses = new QLineEdit(this);
    localAddresses->setObjectName(QStringLiteral("localAddresses"));
    bindings_.text(localAddresses, &KVSubProfileFields::bypassLocalAddresses);
    layout->addWidget(localAddresses);

    auto* passive = new QCheckBox(localize(QStringLiteral("profile.editor.proxy.passive.ftp")), this);
    passive->setObjectName(QStringLiteral("useFTPPassiveMode"));
    bindings_.check(passive, &KVSubProfileFields::useFTPPassiveMode);
    layout->addWidget(passive);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(localize(QStringLiteral("ca.cancelar")), this);
    cancel->setObjectName(QStringLiteral("dicardProxyChanges"));
    auto* ok = new QPushButton(localize(QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("saveProxyChanges"));
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // The draft may already hold newly typed values when either signal is emitted, so putting the
    // old ones back on Cancel is up to the receiver.
    connect(cancel, &QPushButton::clicked, this, &ProfileProxyPanel::discardRequested);
    connect(ok, &QPushButton::clicked, this, &ProfileProxyPanel::saveRequested);
}

// The controls are updated first, because the rule reads the box. It is applied explicitly since
// toggled is not emitted when the box already has the draft's value.
void ProfileProxyPanel::refresh() {
    bindings_.refresh();
    changeSameProxyProtocols();
}

// Fields are only disabled, not cleared: the other protocols' addresses and ports keep their text
// and can be edited again once the box is unticked.
void ProfileProxyPanel::changeSameProxyProtocols() {
    const bool separate = !sameProxy_->isChecked();
    // The HTTP proxy (index 0) is the one used for all.
    for (std::size_t i = 1; i < sysconfig::kProxyProtocolCount; ++i) {
        addresses_[i]->setEnabled(separate);
        ports_[i]->setEnabled(separate);
    }
}

// Escape and the window's close button cancel, as the Cancel button does;
// the editor decides when the panel goes.
void ProfileProxyPanel::reject() { emit discardRequested(); }

}  // namespace pn
