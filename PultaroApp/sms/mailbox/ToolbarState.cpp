/*
 * Starts with every button off, so the early return leaves reply, forward and delete unavailable.
 */
#include "PultaroApp/sms/mailbox/ToolbarState.h"

namespace pn::sms {

ToolbarState toolbarState(bool prepayWarning, std::optional<MessageStatus> firstSelected, WindowMode mode) {
    ToolbarState state;
    state.newMessage = !prepayWarning;
    if (mode == WindowMode::Conversation || !firstSelected) return state;
    const MessageStatus status = *firstSelected;
    // Without the warning, a sent message gives forward and delete but no reply.
    state.reply = !prepayWarning && status != MessageStatus::Draft && status != MessageStatus::Sent;
    state.forward = !prepayWarning && status != MessageStatus::Draft;
    state.remove = true;
    return state;
}

}  // namespace pn::sms
