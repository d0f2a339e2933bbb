/*
 * Ties edit fields and check boxes to members of one profile draft, in both directions. Each
 * binding connects a widget's signal to a lambda that writes the draft, and stores a refresher
 * that writes the draft back to the widget; refresh() runs these after the draft has changed by
 * other means. The lambdas hold this object and raw widget pointers, so the bindings must outlive
 * the widgets' signals, and refresh() must not run once a bound widget is gone.
 */
#include "PultaroApp/preferences/connections/profiles/ProfileDraftBindings.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <memory>

#include "PultaroApp/preferences/connections/profiles/ProfileEditorFilters.h"
#include "logcore/LCLogMacros.h"

namespace pn {

namespace {

// A refused value is noted with what was typed (never a secret: ports and octets only).
void logRefusedText(const QString& typed, const char* reason) {
    // Keeps at most 16 characters, so a pasted text of 40 logs only its first 16.
    LC_LOG_VERBOSE("String %s Error %s", qUtf8Printable(typed.left(16)), reason);
}

// Changes the text without moving the caret to the end when it already reads so.
void showFieldText(QLineEdit* field, const QString& text) {
    if (field->text() != text) field->setText(text);
}

}  // namespace

void ProfileDraftBindings::text(QLineEdit* field, QString KVSubProfileFields::*member) {
    // textEdited fires for the user's typing but not for setText, so a refresh does not come back
    // here as an edit.
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [this, member](const QString& typed) { draft_.*member = typed; });
    refreshers_.push_back([this, field, member] { showFieldText(field, draft_.*member); });
}

void ProfileDraftBindings::check(QAbstractButton* box, bool KVSubProfileFields::*member) {
    // Unlike textEdited, toggled also fires when setChecked changes the state; during a refresh
    // this writes back the value just read.
    QObject::connect(box, &QAbstractButton::toggled, box, [this, member](bool on) { draft_.*member = on; });
    refreshers_.push_back([this, box, member] { box->setChecked(draft_.*member); });
}

void ProfileDraftBindings::port(QLineEdit* field, int KVSubProfileFields::*member) {
    // The last accepted text, shared by the edit handler and the refresher so that a refused edit
    // can be undone after either.
    auto shown = std::make_shared<QString>();
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [this, field, member, shown](const QString& typed) {
                         const std::optional<TypedPort> port = filterTypedPort(typed);
                         if (!port) {
                             logRefusedText(typed, "not a port");
                             // The draft keeps its former port.
                             showFieldText(field, *shown);
                             return;
                         }
                         *shown = port->text;
                         showFieldText(field, port->text);
                         draft_.*member = port->port;
                     });
    refreshers_.push_back([this, field, member, shown] {
        *shown = portFieldText(draft_.*member);
        showFieldText(field, *shown);
    });
}

void ProfileDraftBindings::octets(const std::array<QLineEdit*, 4>& fields,
                                  QString KVSubProfileFields::*address) {
    auto shown = std::make_shared<DnsOctets>();
    for (size_t i = 0; i < fields.size(); ++i) {
        QLineEdit* field = fields[i];
        QObject::connect(field, &QLineEdit::textEdited, field,
                         [this, field, i, address, shown](const QString& typed) {
                             const std::optional<QString> octet = filterTypedOctet(typed);
                             if (!octet) {
                                 logRefusedText(typed, "not an octet");
                                 showFieldText(field, (*shown)[i]);
                                 return;
                             }
                             (*shown)[i] = *octet;
                             showFieldText(field, *octet);
                             draft_.*address = buildDNSServer(*shown);
                         });
    }
    // An address that cannot be split shows default octets, while the draft keeps it until an
    // octet is accepted.
    refreshers_.push_back([this, fields, address, shown] {
        *shown = splitDNSServer(draft_.*address).value_or(DnsOctets{});
        for (size_t i = 0; i < fields.size(); ++i) showFieldText(fields[i], (*shown)[i]);
    });
}

void ProfileDraftBindings::refresh() const {
    for (const auto& refresh : refreshers_) refresh();
}

}  // namespace pn
