#pragma once
// Which toolbar buttons of the SMS window can be pressed: new, reply,
// forward and delete, from the prepaid warning, the first selected message
// and the window's mode.

#include <optional>

#include "PultaroApp/sms/store/PNShortMessage.h"

namespace pn::sms {

enum class WindowMode { Mailbox, Conversation };

struct ToolbarState {
    bool newMessage = false;
    bool reply = false;
    bool forward = false;
    bool remove = false;
    friend bool operator==(const ToolbarState&, const ToolbarState&) = default;
};

// `firstSelected`: the status of the first selected message, none when
// nothing is selected. A barred prepaid SIM writes nothing (delete stays);
// a draft or a sent message has no one to reply to, and a draft is edited
// rather than forwarded; the conversation mode answers in its own field.
ToolbarState toolbarState(bool prepayWarning, std::optional<MessageStatus> firstSelected, WindowMode mode);

}  // namespace pn::sms
