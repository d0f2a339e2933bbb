#pragma once
// The WWAN profiles view's sheets as Qt's message box and file dialog,
// window-modal on the view's window.

#include "PultaroApp/widgets/panels/ProfilesViewPanels.h"

namespace pn::profiles {

class WindowModalProfilesPanels final : public ProfilesViewPanels {
  public:
    explicit WindowModalProfilesPanels(std::function<QString(const QString&)> localize);
    void runAlert(QWidget* window, const Alert& alert, std::function<void(int button)> answered) override;
    void presentError(QWidget* window, const Error& error) override;
    void chooseFileToOpen(QWidget* window, const QString& folder, const QString& extension,
                          std::function<void(const QString& path)> chosen) override;
    void chooseFileToSave(QWidget* window, const QString& proposedPath, const QString& extension,
                          std::function<void(const QString& path)> chosen) override;

  private:
    std::function<QString(const QString&)> localize_;
};

}  // namespace pn::profiles
