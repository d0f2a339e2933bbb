/*
 * Builds the profile editor's sheet and keeps its controls in step with a working copy, name_ and
 * fields_. The constructor makes the name field, three tabs and the buttons, and each section ties
 * its controls to members of fields_ through bindings_. A caller fills the sheet with load() and
 * reads name() and fields() when saveRequested arrives. OK, Cancel, Escape and the advanced proxy
 * button only emit signals, so the sheet stays open until its owner closes it.
 */
#include "PultaroApp/preferences/connections/profiles/ProfileEditorSheet.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "PultaroApp/widgets/text/PlainText.h"

namespace pn {

namespace {

constexpr int kOctetFieldWidth = 44;
constexpr int kSheetPortFieldWidth = 64;

QLineEdit* makeEditorField(const QString& objectName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    return field;
}

QCheckBox* makeEditorCheck(const QString& objectName, const QString& text, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(objectName);
    return box;
}

// Four narrow fields with dots between them, named <prefix>1 to <prefix>4.
QWidget* makeOctetRow(const QString& prefix, std::array<QLineEdit*, 4>& fields, QWidget* parent) {
    // The row owns the dots and the fields; the caller's array receives plain pointers that last
    // as long as the row.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    for (size_t i = 0; i < fields.size(); ++i) {
        // A dot goes before each field but the first, which gives four fields and three dots.
        if (i > 0) layout->addWidget(pn::plainLabel(QStringLiteral("."), row));
        fields[i] = makeEditorField(prefix + QString::number(i + 1), row);
        fields[i]->setFixedWidth(kOctetFieldWidth);
        fields[i]->setAlignment(Qt::AlignRight);
        layout->addWidget(fields[i]);
    }
    // The stretch takes up the spare width, so the fixed-width fields stay together at the left.
    layout->addStretch();
    return row;
}

}  // namespace

ProfileEditorSheet::ProfileEditorSheet(const Localize& localize, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("profileEditorSheet"));
    // Window modality blocks the parent's window; without a parent there is none to block, so the
    // whole application is blocked instead.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(12);

    auto* nameForm = new QFormLayout;
    nameField_ = makeEditorField(QStringLiteral("profileName"), this);
    // textEdited comes from the user's typing but not from setText(), so showing name_ in
    // refresh() never writes back into it.
    connect(nameField_, &QLineEdit::textEdited, this, [this](const QString& typed) { name_ = typed; });
    nameForm->addRow(localize(QStringLiteral("profile.editor.name")), nameField_);
    layout->addLayout(nameForm);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("subProfileSectionTabs"));
    // The sections are created without a parent; addTab() places each one in the tab widget, which
    // owns it from then on.
    tabs_->addTab(makeConnectionSection(localize), localize(QStringLiteral("profile.editor.tab.connection")));
    tabs_->addTab(makeDnsSection(localize), localize(QStringLiteral("profile.editor.tab.dns")));
    tabs_->addTab(makeProxySection(localize), localize(QStringLiteral("profile.editor.tab.proxy")));
    layout->addWidget(tabs_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(localize(QStringLiteral("ca.cancelar")), this);
    cancel->setObjectName(QStringLiteral("dicardChanges"));
    auto* ok = new QPushButton(localize(QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("saveChanges"));
    // Enter pressed in a text field triggers the default button, here OK.
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // Both buttons are passed on as signals rather than tied to accept() and reject(), so the
    // owner can keep the sheet open, for instance when a name is turned down.
    connect(cancel, &QPushButton::clicked, this, &ProfileEditorSheet::discardRequested);
    connect(ok, &QPushButton::clicked, this, &ProfileEditorSheet::saveRequested);
    setMinimumWidth(440);
}

QWidget* ProfileEditorSheet::makeConnectionSection(const Localize& localize) {
    auto* section = new QWidget;
    auto* form = new QFormLayout(section);
    auto* apn = makeEditorField(QStringLiteral("apn"), section);
    bindings_.text(apn, &KVSubProfileFields::apn);
    // Kept in a member because setApnCaption() replaces this caption after the sheet is built.
    apnText_ = pn::plainLabel(localize(QStringLiteral("profile.editor.apn")), section);
    apnText_->setObjectName(QStringLiteral("apnText"));
    form->addRow(apnText_, apn);
    auto* login = makeEditorField(QStringLiteral("login"), section);
    bindings_.text(login, &KVSubProfileFields::login);
    form->addRow(localize(QStringLiteral("profile.editor.login")), login);
    auto* password = makeEditorField(QStringLiteral("password"), section);
    // Password echo changes only what is drawn; the field's text() still returns the characters
    // typed.
    password->setEchoMode(QLineEdit::Password);
    bindings_.text(password, &KVSubProfileFields::password);
    form->addRow(localize(QStringLiteral("profile.editor.password")), password);
    auto* ask = makeEditorCheck(QStringLiteral("askPassword"),
                                localize(QStringLiteral("profile.editor.ask.password")), section);
    bindings_.check(ask, &KVSubProfileFields::askPassword);
    // The empty label puts the box in the column of the fields, under the password.
    form->addRow(QString(), ask);
    return section;
}

QWidget* ProfileEditorSheet::makeDnsSection(const Localize& localize) {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    auto* use = makeEditorCheck(QStringLiteral("useDNS"), localize(QStringLiteral("profile.editor.use.dns")),
                                section);
    bindings_.check(use, &KVSubProfileFields::useDNS);
    layout->addWidget(use);
    // The box stays outside this widget: disabling a widget disables its children too, and a box
    // inside could not be ticked again.
    auto* servers = new QWidget(section);
    auto* form = new QFormLayout(servers);
    form->setContentsMargins(18, 0, 0, 0);
    form->addRow(localize(QStringLiteral("profile.editor.primary.dns")),
                 makeOctetRow(QStringLiteral("primaryDNS"), primary_, servers));
    form->addRow(localize(QStringLiteral("profile.editor.secondary.dns")),
                 makeOctetRow(QStringLiteral("secondaryDNS"), secondary_, servers));
    auto* domains = makeEditorField(QStringLiteral("searchDomains"), servers);
    bindings_.text(domains, &KVSubProfileFields::searchDomains);
    form->addRow(localize(QStringLiteral("profile.editor.search.domains")), domains);
    // Bind the octets only after makeOctetRow() has filled both arrays; before that they hold null
    // pointers.
    bindings_.octets(primary_, &KVSubProfileFields::primaryDNS);
    bindings_.octets(secondary_, &KVSubProfileFields::secondaryDNS);
    layout->addWidget(servers);
    layout->addStretch();
    connect(use, &QCheckBox::toggled, servers, &QWidget::setEnabled);
    // toggled is emitted only on a change, so the starting state must be set by hand to match a
    // new box, which is unticked.
    servers->setEnabled(false);
    return section;
}

QWidget* ProfileEditorSheet::makeProxySection(const Localize& localize) {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    auto* use = makeEditorCheck(QStringLiteral("useProxy"),
                                localize(QStringLiteral("profile.editor.use.proxy")), section);
    bindings_.check(use, &KVSubProfileFields::useProxy);
    layout->addWidget(use);
    // As in the DNS section, the widget that is switched on and off leaves out the box that
    // controls it.
    auto* proxy = new QWidget(section);
    auto* form = new QFormLayout(proxy);
    form->setContentsMargins(18, 0, 0, 0);
    // The single proxy is the web proxy; the panel holds the others.
    auto* address = makeEditorField(QStringLiteral("proxyAddressField"), proxy);
    bindings_.text(address, &KVSubProfileFields::httpProxyAddress);
    form->addRow(localize(QStringLiteral("profile.editor.proxy.server")), address);
    // Kept in a member so that proxyPortField() can hand the field out.
    proxyPort_ = makeEditorField(QStringLiteral("proxyPortField"), proxy);
    proxyPort_->setFixedWidth(kSheetPortFieldWidth);
    bindings_.port(proxyPort_, &KVSubProfileFields::httpProxyPort);
    form->addRow(localize(QStringLiteral("profile.editor.proxy.port")), proxyPort_);
    auto* advanced = new QPushButton(localize(QStringLiteral("profile.editor.proxy.advanced")), proxy);
    advanced->setObjectName(QStringLiteral("openProxyOptions"));
    // The sheet does not create the advanced panel. The owner opens it on fields(), and calls
    // refresh() if the panel changed or restored values that this section shows.
    connect(advanced, &QPushButton::clicked, this, &ProfileEditorSheet::proxyOptionsRequested);
    auto* advancedRow = new QHBoxLayout;
    advancedRow->addStretch();
    advancedRow->addWidget(advanced);
    form->addRow(advancedRow);
    layout->addWidget(proxy);
    layout->addStretch();
    connect(use, &QCheckBox::toggled, proxy, &QWidget::setEnabled);
    // Matches the unticked new box, since no toggled signal has been emitted yet.
    proxy->setEnabled(false);
    return section;
}

// Both copies are set before refresh(), which reads them. Assigning the whole struct keeps the
// bindings valid, because they refer to fields_ itself and not to the values it held. The first
// tab is chosen so that a sheet used again does not open on the section last visited.
void ProfileEditorSheet::load(const QString& name, const KVSubProfileFields& fields) {
    name_ = name;
    fields_ = fields;
    refresh();
    tabs_->setCurrentIndex(0);
}

void ProfileEditorSheet::refresh() {
    // setText() moves the cursor to the end and clears the undo history, so a field that already
    // shows the name is left alone.
    if (nameField_->text() != name_) nameField_->setText(name_);
    bindings_.refresh();
}

void ProfileEditorSheet::setApnCaption(const QString& caption) { apnText_->setText(caption); }

// Escape and the window's close button cancel, as the Cancel button does.
void ProfileEditorSheet::reject() { emit discardRequested(); }

}  // namespace pn
