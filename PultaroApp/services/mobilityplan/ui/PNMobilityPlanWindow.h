#pragma once
// The mobility plan's windows: the plan window with the three requests and
// the coverage map button, the progress panel with its Cancel while a request
// runs (modal to the plan window), and the answer window (application-modal);
// all three follow the controller.

#include <QWidget>
#include <functional>

#include "PultaroApp/services/mobilityplan/ui/MobilityPlanRequestPanels.h"

class PNMobilityPlanWindowController;
class QDialog;
class QLabel;
class QPushButton;

class PNMobilityPlanWindow final : public QWidget {
    Q_OBJECT
  public:
    PNMobilityPlanWindow(PNMobilityPlanWindowController& controller,
                         std::function<QString(const QString&)> localize, QWidget* parent = nullptr);
    ~PNMobilityPlanWindow() override;

    QPushButton* sessionKeyButton() const { return sessionKeyButton_; }
    QPushButton* activateButton() const { return activateButton_; }
    QPushButton* statusButton() const { return statusButton_; }
    QPushButton* coverageMapButton() const { return coverageMapButton_; }
    QLabel* noModemLabel() const { return noModemLabel_; }
    QDialog* progressPanel() const { return panels_->progressPanel(); }
    QPushButton* cancelButton() const { return panels_->cancelButton(); }
    QDialog* responseWindow() const { return panels_->responseWindow(); }
    QLabel* responseField() const { return panels_->responseField(); }

  protected:
    bool event(QEvent* event) override;

  private:
    void refresh();

    PNMobilityPlanWindowController& controller_;
    std::function<QString(const QString&)> localize_;
    QPushButton* sessionKeyButton_;
    QPushButton* activateButton_;
    QPushButton* statusButton_;
    QPushButton* coverageMapButton_;
    QLabel* noModemLabel_;
    pn::MobilityPlanRequestPanels* panels_;
};

// The service's settings view: nothing to set, a line saying what the
// service does. `viewName` is its object name.
QWidget* makeMobilityPlanPreferencesView(const QString& viewName, const std::function<QString(const QString&)>& localize);
