#pragma once
// What the General preferences pane calls of the regional manager.

class RegionalManagerForGeneralPane {
  public:
    virtual ~RegionalManagerForGeneralPane() = default;
    // Adds or removes the alerts pane: the General pane calls it with YES
    // once the regional configuration is available and with NO after every
    // change between prepaid and postpaid billing.
    virtual void modifyAlertTabPreferences(bool flag) = 0;
    // The pay-and-go top-up item of the dock, put in place when the user
    // chooses prepaid billing and taken away for postpaid.
    virtual void createDockPrepayServiceForSpain() = 0;
    virtual void deleteDockPrepayServiceForSpain() = 0;
};
