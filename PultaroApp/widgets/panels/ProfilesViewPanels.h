#pragma once
// The sheets the WWAN profiles view opens on its window besides the
// profile editor: alerts, errors and the file panels of import and export.
// Each answers through its callback once the sheet has closed; a cancelled
// file panel does not answer.

#include <QString>
#include <functional>

#include "PultaroApp/foundation/errors/Error.h"

class QWidget;

namespace pn::profiles {

class ProfilesViewPanels {
  public:
    struct Alert {
        QString title;
        QString text;
        QString defaultButton;
        QString alternateButton;  // empty: none
    };
    // The answers of runAlert.
    static constexpr int kDefaultButton = 0;
    static constexpr int kAlternateButton = 1;

    virtual ~ProfilesViewPanels() = default;
    virtual void runAlert(QWidget* window, const Alert& alert, std::function<void(int button)> answered) = 0;
    // The error's description as the title, its recovery suggestion as the text.
    virtual void presentError(QWidget* window, const Error& error) = 0;
    // One existing file with `extension` (empty: any file), starting in `folder`.
    virtual void chooseFileToOpen(QWidget* window, const QString& folder, const QString& extension,
                                  std::function<void(const QString& path)> chosen) = 0;
    // A file to write, with `extension`, proposed as `proposedPath`.
    virtual void chooseFileToSave(QWidget* window, const QString& proposedPath, const QString& extension,
                                  std::function<void(const QString& path)> chosen) = 0;
};

}  // namespace pn::profiles
