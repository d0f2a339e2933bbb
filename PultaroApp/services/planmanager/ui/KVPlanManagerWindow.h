#pragma once
// The plan manager's window: a waiting page (a busy bar) while a request is
// under way, and a response page with the menu text, whose numbered lines are
// links, or the error of the last request, and a button that asks for the
// main menu again. It follows its controller; closing it tells the
// controller. Made once and reused.

#include <QWidget>
#include <functional>

class KVPlanManagerController;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextBrowser;

class KVPlanManagerWindow final : public QWidget {
    Q_OBJECT
  public:
    KVPlanManagerWindow(KVPlanManagerController& controller, std::function<QString(const QString&)> localize,
                        QWidget* parent = nullptr);

    // Shows and raises the window; the controller asks for the main menu
    // when it was closed.
    void showWindow();

    QStackedWidget* pages() const { return pages_; }
    QWidget* waitingPage() const { return waitingPage_; }
    QWidget* responsePage() const { return responsePage_; }
    QTextBrowser* responseText() const { return responseText_; }
    QLabel* errorLabel() const { return errorLabel_; }
    QPushButton* mainMenuButton() const { return mainMenuButton_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void refresh();

    KVPlanManagerController& controller_;
    std::function<QString(const QString&)> localize_;
    QStackedWidget* pages_;
    QWidget* waitingPage_;
    QProgressBar* progressSpin_;
    QWidget* responsePage_;
    QTextBrowser* responseText_;
    QLabel* errorLabel_;
    QPushButton* mainMenuButton_;
};
