#pragma once
// The contact import wizard, opened window-modal on the contacts window:
// page 0 chooses the source (its description below the list), page 1 shows
// the import's progress, page 2 its result. Cancel and closing end it with 0
// on any page but the progress one (where cancel is off); "Done" on the
// result page ends it with 1. A source that hands the request back (the
// operator's backup service) ends it at once with kHandBackResult, and the
// wizard then asks for that with syncFerrowRequested().

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "PultaroApp/sms/contactimport/PNContactImporterProtocol.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTextBrowser;

namespace pn::sms {

class PNContactImportWizard final : public QDialog, public PNContactImportDelegate {
    Q_OBJECT
  public:
    static constexpr int kHandBackResult = -10;
    enum Page { SourceSelection = 0, Progress = 1, Result = 2 };

    PNContactImportWizard(std::vector<std::unique_ptr<PNContactImporterProtocol>> sources,
                          const std::function<QString(const QString&)>& localize, QWidget* parent = nullptr);
    ~PNContactImportWizard() override;

    // Shows the source page and opens the wizard window-modal on its parent.
    void run();

    int currentPage() const { return currentPage_; }
    // The chosen source; null when no row (or a row past the end) is chosen.
    PNContactImporterProtocol* selectedImporter() const;
    void selectSource(int row);

    void next();
    void cancel();

    void setProgressTo(double percent) override;
    void importEndedWithResult(int result, const QString& message) override;

  signals:
    // The user chose the operator's backup service: the contacts window syncs.
    void syncFerrowRequested();

  private:
    void showSourceSelectionPage();
    void showProgressPage();
    void showResultPage();
    void sourceSelectionChanged();

    std::vector<std::unique_ptr<PNContactImporterProtocol>> sources_;
    std::function<QString(const QString&)> localize_;
    int currentPage_ = SourceSelection;
    QStackedWidget* pagesTabView_ = nullptr;
    QTableWidget* sourceSelectionTableView_ = nullptr;
    QTextBrowser* sourceDescriptionTextView_ = nullptr;
    QLabel* progressMessage_ = nullptr;
    QProgressBar* progressIndicator_ = nullptr;
    QTextBrowser* resultTextview_ = nullptr;
    QPushButton* previousButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
};

}  // namespace pn::sms
