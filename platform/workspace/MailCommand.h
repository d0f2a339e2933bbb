#pragma once
// The command line that hands a mail draft to the desktop's mail handler
// (xdg-email). Every part is one argument, never read by a shell; recipients
// go as "mailto:" addresses, so none can pass for an option.

#include <QStringList>
#include <optional>

#include "platform/workspace/Workspace.h"

namespace platform {

// A single address "local@domain" without blanks, controls, quotes,
// brackets, separators or a leading '-'.
bool isPlainMailAddress(const QString& address);

// The arguments of xdg-email for the draft; nothing when it has no
// recipient, a recipient that is not a plain address, a subject of more
// than one line, or an attachment that is not an absolute path of an
// existing file.
std::optional<QStringList> xdgEmailArguments(const MailDraft& draft);

}  // namespace platform
