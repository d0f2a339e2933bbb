#include "PultaroApp/preferences/connections/profiles/ProfileDraftBindings.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <memory>

#include "PultaroApp/preferences/connections/profiles/ProfileEditorFilters.h"

namespace pn {

namespace {

// Changes the text without moving the caret to the end when it already reads so.
void showText(QLineEdit* field, const QString& text) {
    if (field->text() != text) field->setText(text);
}

}  // namespace

void ProfileDraftBindings::text(QLineEdit* field, QString KVSubProfileFields::* member) {
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [this, member](const QString& typed) { draft_.*member = typed; });
    refreshers_.push_back([this, field, member] { showText(field, draft_.*member); });
}

void ProfileDraftBindings::check(QAbstractButton* box, bool KVSubProfileFields::* member) {
    QObject::connect(box, &QAbstractButton::toggled, box, [this, member](bool on) { draft_.*member = on; });
    refreshers_.push_back([this, box, member] { box->setChecked(draft_.*member); });
}

void ProfileDraftBindings::port(QLineEdit* field, int KVSubProfileFields::* member) {
    auto shown = std::make_shared<QString>();
    QObject::connect(field, &QLineEdit::textEdited, field, [this, field, member, shown](const QString& typed) {
        const std::optional<TypedPort> port = filterTypedPort(typed);
        if (!port) {
            showText(field, *shown);
            return;
        }
        *shown = port->text;
        showText(field, port->text);
        draft_.*member = port->port;
    });
    refreshers_.push_back([this, field, member, shown] {
        *shown = portFieldText(draft_.*member);
        showText(field, *shown);
    });
}

void ProfileDraftBindings::octets(const std::array<QLineEdit*, 4>& fields, QString KVSubProfileFields::* address) {
    auto shown = std::make_shared<DnsOctets>();
    for (size_t i = 0; i < fields.size(); ++i) {
        QLineEdit* field = fields[i];
        QObject::connect(field, &QLineEdit::textEdited, field, [this, field, i, address, shown](const QString& typed) {
            const std::optional<QString> octet = filterTypedOctet(typed);
            if (!octet) {
                showText(field, (*shown)[i]);
                return;
            }
            (*shown)[i] = *octet;
            showText(field, *octet);
            draft_.*address = buildDNSServer(*shown);
        });
    }
    refreshers_.push_back([this, fields, address, shown] {
        *shown = splitDNSServer(draft_.*address).value_or(DnsOctets{});
        for (size_t i = 0; i < fields.size(); ++i) showText(fields[i], (*shown)[i]);
    });
}

void ProfileDraftBindings::refresh() const {
    for (const auto& refresh : refreshers_) refresh();
}

}  // namespace pn
