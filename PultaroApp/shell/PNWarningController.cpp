/*
 * Answers a question from the stored defaults if it can, and otherwise from the panel, storing the
 * result when the user ticked the box. Zero serves both as cancel and as "nothing remembered", so
 * the panel is skipped only for a nonzero answer.
 */
#include "PultaroApp/shell/PNWarningController.h"

#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "platform/defaults/Defaults.h"

int PNWarningController::rememberedAnswer(const QString& dontAskKey) const {
    if (dontAskKey.isEmpty()) return 0;
    const std::string key = dontAskKey.toStdString();
    // A number is tried before a flag; a flag set to true counts as OK.
    if (const auto number = defaults_.integer(key)) return int(*number);
    if (const auto flag = defaults_.boolean(key)) return *flag ? 1 : 0;
    return 0;
}

int PNWarningController::showWarning(const QString& message, const QString& dontAskKey, const QString& okLabel,
                                     const QString& cancelLabel, const QString& alternateLabel,
                                     int tagOfDefaultButton, const QString& title) {
    if (const int remembered = rememberedAnswer(dontAskKey); remembered != 0) return remembered;
    if (dontAskKey == QLatin1String(kPNChangeActiveConnectionDontAskKey)) dontAskEnabled_ = true;
    WarningPanelContent content{title,          message,           okLabel, cancelLabel,
                                alternateLabel, tagOfDefaultButton, dontAskEnabled_};
    const WarningPanelResult result = view_.runPanel(content);
    // Cancel is not stored, since a 0 would read back as no answer. The alternate button is stored
    // as -1 and returned as such next time.
    if (result.answer != kCancel && result.dontAskTicked && !dontAskKey.isEmpty())
        defaults_.set(dontAskKey.toStdString(), plist::Value(std::int64_t(result.answer)));
    return result.answer;
}
