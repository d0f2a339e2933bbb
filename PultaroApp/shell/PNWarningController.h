#pragma once
// The one warning panel of the service road's questions. A question is
// identified by the user-defaults key under which a ticked don't-ask-again
// box keeps the answer; a remembered answer is given without showing the
// panel.

#include <QString>

namespace platform {
class Defaults;
}

// Answers: OK 1, cancel 0, alternate -1.
struct WarningPanelContent {
    QString title;  // empty keeps the panel's last title
    QString message;
    QString okLabel;         // empty keeps the panel's label
    QString cancelLabel;     // empty keeps the panel's label
    QString alternateLabel;  // empty hides the alternate button
    int defaultTag = 1;      // the button that takes the Return key
    bool dontAskEnabled = false;
};

struct WarningPanelResult {
    int answer = 0;
    bool dontAskTicked = false;
};

// Shows the panel modally.
class WarningPanelView {
  public:
    virtual ~WarningPanelView() = default;
    virtual WarningPanelResult runPanel(const WarningPanelContent& content) = 0;
};

class PNWarningController {
  public:
    static constexpr int kOK = 1;
    static constexpr int kCancel = 0;
    static constexpr int kAlternate = -1;

    PNWarningController(platform::Defaults& defaults, WarningPanelView& view) : defaults_(defaults), view_(view) {}

    // The remembered answer under `dontAskKey`, else the user's. A ticked
    // box with an answer other than cancel is stored under the key.
    int showWarning(const QString& message, const QString& dontAskKey, const QString& okLabel,
                    const QString& cancelLabel, const QString& alternateLabel, int tagOfDefaultButton,
                    const QString& title);

    // Shows the panel as given, remembering nothing: for questions whose
    // don't-ask box means something of their own.
    WarningPanelResult ask(const WarningPanelContent& content) { return view_.runPanel(content); }

    // The stored answer under the key, when one is stored and it is not 0.
    int rememberedAnswer(const QString& dontAskKey) const;

  private:
    platform::Defaults& defaults_;
    WarningPanelView& view_;
    bool dontAskEnabled_ = true;  // the box starts usable and keeps the state the panel last had
};
