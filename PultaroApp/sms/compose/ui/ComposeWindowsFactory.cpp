/*
 * Turns each request to write a message into an editor window that it fills and shows, and follows
 * the windows through guarded pointers that go null when a window is deleted. A new window comes
 * from open(), which also gives it a callback to the one shared contact picker. A request for a
 * draft that is already on screen raises its window instead. When the factory is destroyed, it
 * stores modified windows as drafts before it deletes them.
 */
#include "PultaroApp/sms/compose/ui/ComposeWindowsFactory.h"

#include "PultaroApp/sms/compose/ui/PNContactPickerWindowController.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "logcore/LCLogMacros.h"

namespace pn::sms {

using Kind = PNShortMessageEditorWindowController::Kind;

ComposeWindowsFactory::ComposeWindowsFactory(ComposeServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

ComposeWindowsFactory::~ComposeWindowsFactory() {
    // The application is ending: what is being written is kept as a draft
    // rather than lost (there is no one left to ask).
    for (const QPointer<PNShortMessageEditorWindowController>& window : windows_) {
        // keepAsDraft() only logs a failure, where save() would open a panel. Unmodified windows
        // are skipped and leave no draft behind.
        if (window && window->isWindowModified() && !window->keepAsDraft())
            LC_LOG_ERROR("SMS: a message being written could not be kept as a draft");
        // The windows have no parent, so they are deleted here. They must go before picker_, which
        // their callback reaches through this factory. Deleting a null pointer does nothing.
        delete window.data();
    }
}

PNShortMessageEditorWindowController& ComposeWindowsFactory::open(Kind kind) {
    // Windows deleted since the last call left null pointers behind; sweeping them here keeps the
    // list from growing with each message.
    std::erase_if(windows_, [](const auto& window) { return window.isNull(); });
    auto* window = new PNShortMessageEditorWindowController(
        services_, [this]() -> PNContactPickerWindowController& { return contactPicker(); }, kind);
    // A window lives until it closes.
    window->setAttribute(Qt::WA_DeleteOnClose);
    windows_.emplace_back(window);
    return *window;
}

void ComposeWindowsFactory::newMessage() { open(Kind::NewMessage).show(); }

void ComposeWindowsFactory::reply(const QString& phone) {
    PNShortMessageEditorWindowController& window = open(Kind::Reply);
    window.addContactByPhone(phone);
    window.show();
    window.focusMessageField();
}

void ComposeWindowsFactory::forward(const QString& text, const std::optional<QString>& phone) {
    PNShortMessageEditorWindowController& window = open(Kind::Forward);
    // A blank number leaves the recipients empty instead of adding a token with no text.
    if (phone && !phone->trimmed().isEmpty()) window.addPhoneNumber(*phone);
    window.setMessageText(text);
    window.show();
}

void ComposeWindowsFactory::editDraft(const PNShortMessage& draft) {
    // One window a draft: two would each keep their own copy of it.
    for (PNShortMessageEditorWindowController* open : openWindows()) {
        if (open->draftId() == draft.id) {
            pn::showInFront(open);
            return;
        }
    }
    PNShortMessageEditorWindowController& window = open(Kind::NewMessage);
    window.show();
    window.editDraft(draft);
}

void ComposeWindowsFactory::toNumber(const QString& number) {
    PNShortMessageEditorWindowController& window = open(Kind::NewMessage);
    window.addPhoneNumber(number);
    window.show();
    window.focusMessageField();
}

void ComposeWindowsFactory::toPeople(const std::vector<platform::Person>& people) {
    PNShortMessageEditorWindowController& window = open(Kind::NewMessage);
    std::vector<ChosenContact> contacts;
    // A person without a mobile number gets an empty phone list and so adds no token.
    for (const platform::Person& person : people) contacts.push_back(withMobileNumbers(person));
    window.show();
    window.addContacts(contacts);
}

std::vector<PNShortMessageEditorWindowController*> ComposeWindowsFactory::openWindows() const {
    std::vector<PNShortMessageEditorWindowController*> open;
    for (const auto& window : windows_) {
        // A window that open() has made but that is not shown yet is passed over, as is one that
        // is hidden.
        if (!window.isNull() && window->isVisible()) open.push_back(window.data());
    }
    return open;
}

PNContactPickerWindowController& ComposeWindowsFactory::contactPicker() {
    if (!picker_)
        picker_ = std::make_unique<PNContactPickerWindowController>(services_.book, services_.localize);
    return *picker_;
}

void ComposeWindowsFactory::setServiceInstalled(bool installed) {
    for (PNShortMessageEditorWindowController* window : openWindows()) window->setServiceInstalled(installed);
}

}  // namespace pn::sms
