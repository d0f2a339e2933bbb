// The carrier dialog: the list made from the modem's operator scan, and the
// road from the choice to the registration check, the fallback to automatic
// selection and a cancel.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "FakeModem.h"
#include "ModalScript.h"
#include "PultaroApp/shell/wwan/CarrierList.h"
#include "PultaroApp/shell/wwan/KVCarrierSearchWindowController.h"
#include "WWANTestSupport.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using Base = KVWWANDeviceWindowControllerBase;

// Each row runs a raw answer through both the parser and the list builder. The comparison covers
// order and length, so a dropped, added or moved carrier fails its row.
TEST(CarrierList, ScanAnswersBecomeTheListedCarriers) {
    struct Case {
        const char* answer;
        // Marker, space, name, space, technology suffix. Status 1 or 2 gives an empty marker and 0
        // or 3 gives [X], so Barred Net with status 3 and AcT 2 reads "[X] Barred Net (3G)", while
        // a carrier without an AcT keeps its trailing space.
        QStringList visible;  // "visibleName" of each carrier, in order
        QStringList numeric;
    };
    const Case cases[] = {
        {"+COPS: (2,\"Norvane\",\"NV\",\"99901\",2),(3,\"Barred Net\",\"BN\",\"99903\",2),,(0,1,2,3,4),(0,1,2)",
         {" Norvane (3G)", "[X] Barred Net (3G)"},
         {"99901", "99903"}},
        // No AcT: listed, with an empty suffix.
        {"+COPS: (1,\"Other Net\",\"ON\",\"99902\"),,(0,1,2,3,4),(0,1,2)", {" Other Net "}, {"99902"}},
        // Names with "&", "'" and "+".
        {"+COPS: (1,\"AT&T Test+\",\"AT&T\",\"99904\",0),(1,\"O'Net\",\"O'N\",\"99905\",7)",
         {" AT&T Test+ (2G)", " O'Net (4G)"},
         {"99904", "99905"}},
        // Each AcT of 27.007 and an unknown one.
        {"+COPS: (1,\"A\",\"A\",\"00101\",1),(1,\"B\",\"B\",\"00102\",3),(1,\"C\",\"C\",\"00103\",4),"
         "(1,\"D\",\"D\",\"00104\",5),(1,\"E\",\"E\",\"00105\",6),(0,\"F\",\"F\",\"00106\",9)",
         {" A (2G)", " B (2G)", " C (3G)", " D (3G)", " E (3G)", "[X] F "},
         {"00101", "00102", "00103", "00104", "00105", "00106"}},
        // Without a long name the short one shows, without either the numeric code.
        {"+COPS: (1,,,\"99913\",7),(1,\"\",\"Short\",\"99914\",2)", {" 99913 (4G)", " Short (3G)"},
         {"99913", "99914"}},
        {"+COPS: ,,(0,1,2,3,4),(0,1,2)", {}, {}},
        {"ERROR", {}, {}},
    };
    for (const Case& c : cases) {
        const auto operators = pn::answers::parseOperatorList(QString::fromUtf8(c.answer));
        // A missing result and an empty one both end as no carriers, so the ERROR row does not
        // depend on which of the two the parser returns.
        const QVariantList carriers = operators ? pn::carriersFromOperators(*operators) : QVariantList{};
        QStringList visible;
        QStringList numeric;
        for (const QVariant& carrier : carriers) {
            visible << carrier.toMap().value(pn::kCarrierVisibleName).toString();
            numeric << carrier.toMap().value(pn::kCarrierNumericId).toString();
        }
        EXPECT_EQ(visible, c.visible) << c.answer;
        EXPECT_EQ(numeric, c.numeric) << c.answer;
    }
}

TEST(CarrierList, CarrierFieldsAndSelectability) {
    // The space, quotes and line break around the long name must be stripped, and a technology of
    // -1 must leave its key out instead of storing -1.
    pn::answers::OperatorListEntry entry{3, QStringLiteral(" \"Barred\"\n"), QStringLiteral("B"),
                                         QStringLiteral("99903"), -1};
    const QVariantMap barred = pn::carrierDictForEntry(entry);
    EXPECT_EQ(barred.value(pn::kCarrierLongName).toString(), QStringLiteral("Barred"));
    EXPECT_EQ(barred.value(pn::kCarrierPermission).toInt(), 3);
    EXPECT_FALSE(barred.contains(pn::kCarrierTechnology));
    EXPECT_FALSE(pn::isSelectableCarrier(barred));
    entry.stat = 1;
    EXPECT_TRUE(pn::isSelectableCarrier(pn::carrierDictForEntry(entry)));
}

class CarrierSearchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureWWANTestApplication(); }
    void SetUp() override {
        // The position in this answer is the index chooseCarrier takes: 0 is 99901, 1 is 99902 and
        // 2 is the barred 99903. Reordering the entries changes what the tests below choose.
        modem->scanResult = pn::answers::parseOperatorList(QStringLiteral(
            "+COPS: (2,\"Norvane\",\"NV\",\"99901\",2),(1,\"Other Net\",\"ON\",\"99902\",7),"
            "(3,\"Barred Net\",\"BN\",\"99903\",0)"));
    }
    // The first step: the scan answers and the carrier at `index` is chosen.
    ModalScript::Step chooseCarrier(int index) {
        // Has to run while the dialog is open. The scan is answered first because its entries are
        // what the index selects, and the accept button comes last so that it acts on that
        // selection.
        return [this, index](QDialog& d) {
            modem->finishScan();
            auto* list = d.findChild<QComboBox*>(QStringLiteral("carrierPopUpButton"));
            list->setCurrentIndex(index);
            ModalScript::press(d, "_acceptButton");
        };
    }

    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    RecordingUserAlerts alerts;
    std::shared_ptr<FakeModem> modem = std::make_shared<FakeModem>();
    // Declared last because it is built from the scheduler, the center and the alerts. Members are
    // destroyed in reverse order, so it also goes before them.
    KVCarrierSearchWindowController dialog{scheduler, center, &alerts};
};

TEST_F(CarrierSearchTest, ARegisteredChoiceEndsTheDialogWithItsResult) {
    ModalScript script;
    script.then([this](QDialog& d) {
        // Called directly, because ModalScript runs one step per shown dialog and a second queued
        // step would wait for another dialog.
        chooseCarrier(1)(d);
        EXPECT_TRUE(dialog.isShowingProgress());
        EXPECT_EQ(dialog.progressMessageLabel()->text(), text("dialog.alert.select.carrier.progress.config.dialog"));
        // Set before the delay runs out, so this is what the modem reports when the check is due.
        // Roaming has to pass as registered.
        modem->registration = KVWWANDevice::kRegistrationRoaming;
        scheduler.advance(KVCarrierSearchWindowController::kAttachmentCheckDelay);
    });
    EXPECT_EQ(dialog.runForDevice(modem), Base::kDone);
    EXPECT_TRUE(modem->calls.contains("carrier 99902"));
    EXPECT_FALSE(modem->calls.contains("carrier automatic"));
    EXPECT_TRUE(modem->calls.contains("restartNetworkRegistrationStatus"));
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST_F(CarrierSearchTest, NotRegisteredSixSecondsLaterFallsBackToAutomatic) {
    modem->registration = KVWWANDevice::kRegistrationSearching;
    ModalScript script;
    bool listShownAgain = false;
    script.then([this, &listShownAgain](QDialog& d) {
        chooseCarrier(1)(d);
        scheduler.advance(KVCarrierSearchWindowController::kAttachmentCheckDelay);
        // Read while the dialog is still open, since the reject below ends it. The count of 3
        // includes the barred entry, so the fallback brings back the whole scanned list.
        listShownAgain = !dialog.isShowingProgress() && dialog.carrierPopUpButton()->count() == 3;
        d.reject();
    });
    EXPECT_EQ(dialog.runForDevice(modem), Base::kClosed);
    EXPECT_TRUE(listShownAgain);
    // The filter is case sensitive, so "searchCarriers" does not match and only the selection
    // commands remain, in the order they were sent.
    EXPECT_EQ(modem->calls.filter("carrier"), (QStringList{"carrier 99902", "carrier automatic"}));
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_TRUE(alerts.alerts[0].contains(text("dialog.alert.select.carrier.failed")));
}

TEST_F(CarrierSearchTest, ABarredOperatorIsRefusedWithoutAWordToTheModem) {
    ModalScript script;
    script.then([this](QDialog& d) {
        // Entry 2 has status 3, which is not selectable. The dialog stays open after the refusal,
        // so the step has to close it itself.
        chooseCarrier(2)(d);
        EXPECT_FALSE(dialog.isShowingProgress());
        d.reject();
    });
    EXPECT_EQ(dialog.runForDevice(modem), Base::kClosed);
    EXPECT_TRUE(modem->calls.filter("carrier").isEmpty());
    EXPECT_EQ(alerts.alerts.size(), 1);
}

TEST_F(CarrierSearchTest, ACancelWhileCheckingLeavesNoManualSelection) {
    modem->registration = KVWWANDevice::kRegistrationSearching;
    ModalScript script;
    script.then([this](QDialog& d) {
        chooseCarrier(0)(d);
        // The choice has already sent "carrier 99901" by now, so the cancel must send the
        // automatic selection to undo it.
        ModalScript::press(d, "_cancelButton");
    });
    EXPECT_EQ(dialog.runForDevice(modem), Base::kClosed);
    EXPECT_FALSE(dialog.isAttachmentCheckPending());
    EXPECT_EQ(modem->calls.filter("carrier"), (QStringList{"carrier 99901", "carrier automatic"}));
    // Lets the delay run out after the cancel. A check still scheduled would find the modem
    // searching and raise an alert, as in the fallback test above.
    scheduler.advance(KVCarrierSearchWindowController::kAttachmentCheckDelay);
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST_F(CarrierSearchTest, AScanAnswerAfterACancelIsDropped) {
    ModalScript script;
    script.then([](QDialog& d) { d.reject(); });
    EXPECT_EQ(dialog.runForDevice(modem), Base::kClosed);
    // The fake still holds the handler after the dialog has closed, so the late answer is really
    // delivered and the controller has to ignore it.
    modem->finishScan();
    EXPECT_TRUE(dialog.cachedCarriers().isEmpty());
}

TEST_F(CarrierSearchTest, AScanWithoutOperatorsSaysSo) {
    modem->scanResult = std::nullopt;
    ModalScript script;
    script.then([this](QDialog& d) {
        modem->finishScan();
        EXPECT_FALSE(dialog.isShowingProgress());
        EXPECT_EQ(dialog.carrierPopUpButton()->count(), 0);
        EXPECT_FALSE(dialog.acceptButton()->isEnabled());
        d.reject();
    });
    dialog.runForDevice(modem);
    EXPECT_EQ(dialog.errorLabel()->text(), text("dialog.carrier.none.found"));
}

}  // namespace
