#pragma once
// The SMS windows over a store of sample messages on fixed days: the mailbox
// window (messages of each state with the mailbox counts, a long message
// selected, an empty mailbox, the store missing), the conversation tab, the
// compose window (empty, one recipient, six parts, the refused seventh with
// its alert), a number's petition menu and the assign panel.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderSmsWindowShots(qreal scale);

}  // namespace uishot
