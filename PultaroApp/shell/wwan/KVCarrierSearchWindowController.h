#pragma once
// The manual choice of the mobile operator: the modem scans for operators,
// the user picks one from the list, the modem is asked to register with it,
// and when it is not registered 6 s later the modem goes back to automatic
// selection and the list shows again. One modal run covers it all, so the
// result is known once the user has chosen: 1 registered with the chosen
// operator, 0 cancelled (the modem then selects automatically again) or the
// modem unplugged.

#include <QList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

#include "PultaroApp/modem/answers/OperatorListAnswer.h"
#include "PultaroApp/shell/wwan/KVWWANDeviceWindowControllerBase.h"
#include "platform/scheduler/Scheduler.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

class KVCarrierSearchWindowController final : public KVWWANDeviceWindowControllerBase {
    Q_OBJECT
  public:
    static constexpr platform::Duration kAttachmentCheckDelay{6000};

    KVCarrierSearchWindowController(platform::Scheduler& scheduler, platform::NotificationCenter& center,
                                    UserAlerts* alerts, QWidget* parentWindow = nullptr);
    ~KVCarrierSearchWindowController() override;

    int dialogFinishedWithCode(int modalCode) override;
    // Starts a scan: the list empties and the progress page shows.
    void searchCarriers();
    void carrierSearchEnded(const std::optional<QList<pn::answers::OperatorListEntry>>& operators);
    // The chosen operator is asked of the modem.
    void selectCarrier();
    void endCarrierSetup(const QVariantMap& carrier);

    const QVariantList& cachedCarriers() const { return cachedCarriers_; }
    bool isShowingProgress() const;
    bool isAttachmentCheckPending() const { return checkTimer_ != 0; }
    QComboBox* carrierPopUpButton() const { return carrierPopUpButton_; }
    QLabel* progressMessageLabel() const { return progressMessageLabel_; }
    QPushButton* searchButton() const { return searchButton_; }

  public slots:
    void accept() override;
    void cancel() override;

  protected:
    int runWindowOnce() override;

  private:
    void showProgress(const QString& message);
    void showCarriers();
    void cancelAttachmentCheck();
    void failSelection();

    platform::Scheduler& scheduler_;
    QStackedWidget* pages_;
    QWidget* progressPanel_;
    QWidget* carrierSelectionPanel_;
    QProgressBar* progressIndicator_;
    QLabel* progressMessageLabel_;
    QComboBox* carrierPopUpButton_;
    QPushButton* searchButton_;
    QVariantList cachedCarriers_;
    platform::TimerId checkTimer_ = 0;
    // A manual selection the modem took but the network has not confirmed.
    bool selectionUnconfirmed_ = false;
    bool running_ = false;
    // Answers of scans started before the latest one are dropped.
    int scanGeneration_ = 0;
};
