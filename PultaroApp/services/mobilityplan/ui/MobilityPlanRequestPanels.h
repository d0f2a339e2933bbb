#pragma once
// The two panels of the mobility plan's requests, for every window that
// offers them (the plan window, the hotspot finder): the progress panel with
// its Cancel while a request runs, modal to that window, and the answer
// window, application-modal. Both follow the plan's controller on follow().

#include <QObject>
#include <QString>
#include <functional>

class PNMobilityPlanWindowController;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace pn {

class MobilityPlanRequestPanels final : public QObject {
    Q_OBJECT
  public:
    // The panels are children of `window`. A null `plan`: they never show.
    MobilityPlanRequestPanels(PNMobilityPlanWindowController* plan,
                              const std::function<QString(const QString&)>& localize, QWidget* window);

    // Titles, answer and which panel shows, as the plan has them now.
    void follow();

    QDialog* progressPanel() const { return progressPanel_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QDialog* responseWindow() const { return responseWindow_; }
    QLabel* responseField() const { return responseField_; }

  private:
    PNMobilityPlanWindowController* plan_;
    QDialog* progressPanel_;
    QPushButton* cancelButton_;
    QDialog* responseWindow_;
    QLabel* responseField_;
};

}  // namespace pn
