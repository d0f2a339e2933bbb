#pragma once
// The compose windows of the application: each request makes a window, fills
// it, shows it and keeps it until it closes. Also the process's one contact
// picker, made when a window first needs it.

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "PultaroApp/sms/compose/ui/ComposeServices.h"
#include "PultaroApp/sms/compose/ui/PNShortMessageEditorWindowController.h"
#include "PultaroApp/sms/ui/ComposeWindows.h"

namespace pn::sms {

class PNContactPickerWindowController;

class ComposeWindowsFactory final : public QObject, public ComposeWindows {
    Q_OBJECT
  public:
    explicit ComposeWindowsFactory(ComposeServices services, QObject* parent = nullptr);
    ~ComposeWindowsFactory() override;

    void newMessage() override;
    void reply(const QString& phone) override;
    void forward(const QString& text, const std::optional<QString>& phone) override;
    void editDraft(const PNShortMessage& draft) override;
    void toNumber(const QString& number) override;
    void toPeople(const std::vector<platform::Person>& people) override;

    // The windows open now, oldest first.
    std::vector<PNShortMessageEditorWindowController*> openWindows() const;
    PNContactPickerWindowController& contactPicker();
    // The service was switched off: every window closes.
    void setServiceInstalled(bool installed);

  private:
    PNShortMessageEditorWindowController& open(PNShortMessageEditorWindowController::Kind kind);

    ComposeServices services_;
    std::vector<QPointer<PNShortMessageEditorWindowController>> windows_;
    std::unique_ptr<PNContactPickerWindowController> picker_;
};

}  // namespace pn::sms
