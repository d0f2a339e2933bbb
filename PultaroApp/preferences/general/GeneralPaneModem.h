#pragma once
// What the General preferences pane asks of the modem in use: its carrier
// selection, radio technology and PIN request, and the modem-side dialogs
// (PIN request on/off, change of PIN, operator search), and, for the
// own-number query, whether a text can go out now and sending it (the same
// questions the Spanish prepay window's query asks). The application answers
// it over the WWAN controller and the device; tests answer it with a fake.

#include <QObject>
#include <QString>

#include "PultaroApp/services/prepay/es/OwnNumberModem.h"

namespace pn {

class GeneralPaneModem : public QObject, public OwnNumberModem {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~GeneralPaneModem() override = default;

    // A modem is in use; every other answer is meaningless without one.
    virtual bool hasDevice() const = 0;
    virtual QString name() const = 0;
    // The SIM asks for its PIN.
    virtual bool isPinEnabled() const = 0;
    // 0 automatic, 1 manual carrier selection; other values are unknown.
    virtual int networkSelectionMode() const = 0;
    // 0 automatic, 1 UMTS only, 2 UMTS preferred, 3 GPRS only, 4 GPRS
    // preferred, 5 LTE only, 6 LTE preferred; other values are unknown.
    virtual int networkTechnologySelectionMode() const = 0;
    virtual bool supportsNetworkTechnologySelectionMode(int mode) const = 0;

    // False when the modem refused: it keeps what it had.
    virtual bool changeTechnologySelectionMode(int mode) = 0;
    virtual bool selectCarrierAutomatically() = 0;
    // Ticks the device menu's carrier item of that title.
    virtual void changeTechnologySelectionModeOperator(const QString& title) = 0;
    // The operator search dialog: non-zero when an operator was chosen.
    virtual int searchCarrierWindowControllerWithResult() = 0;
    virtual void activatePinWindowController() = 0;
    virtual void changePinWindowController() = 0;

  signals:
    // The modem came or went, or one of the values above changed.
    void stateChanged();
};

}  // namespace pn
