// The SIM code dialogs: code rules, what each answer of the modem makes of
// the dialog (result, error line, fields, beep), the window growing with its
// error line, and the end of a run when the modem is unplugged.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "FakeModem.h"
#include "ModalScript.h"
#include "PultaroApp/connection/manager/KVDeviceManager.h"
#include "PultaroApp/shell/wwan/KVSimCodeDialogs.h"
#include "PultaroApp/shell/wwan/SimCodes.h"
#include "WWANTestSupport.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using Base = KVWWANDeviceWindowControllerBase;

// Shared by the dialog tests, where each test gets its own scheduler, notification center,
// recorded alerts and fake modem. A test builds a dialog on the center and the alerts, runs it
// with runForDevice, and reads the outcome from the return value, from the dialog's fields and
// from what the fake modem recorded.
class SimCodeDialogsTest : public ::testing::Test {
  protected:
    // Qt widgets cannot be built before the application object exists, so it is made before the
    // first test of the suite constructs a dialog.
    static void SetUpTestSuite() { ensureWWANTestApplication(); }

    // Runs the dialog once for the fake modem with the fields as typed, as an accept.
    template <class Dialog>
    int acceptWith(Dialog& dialog, std::initializer_list<std::pair<QLineEdit*, QString>> typed) {
        // The fields are filled before the dialog is shown, so the script's one step has only the
        // button left to press.
        for (const auto& [field, value] : typed) field->setText(value);
        // The script has to be alive while runForDevice blocks in the modal dialog, because
        // nothing else would answer it.
        ModalScript script;
        script.then([](QDialog& d) { ModalScript::press(d, "_acceptButton"); });
        // One accept, then the script cancels whatever shows again.
        lastResult = dialog.runForDevice(modem);
        // This is the result of the whole run, not of the one accept. An answer that makes the
        // dialog show again comes back as kClosed, from the script's cancel of the second showing.
        return lastResult;
    }

    // Declared before the center, which is built on it. Members are destroyed in reverse order, so
    // the scheduler also outlives the center.
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    RecordingUserAlerts alerts;
    // A shared pointer because runForDevice takes it that way. Table tests put a new modem here
    // for each row so that a used-up try or a changed state does not reach the next one.
    std::shared_ptr<FakeModem> modem = std::make_shared<FakeModem>();
    int lastResult = 0;
};

TEST(SimCodeRules, PinAndPukLengthsAndDigits) {
    struct Case {
        const char* text;
        bool pin;
        bool puk;
    };
    // The rows sit on both sides of each limit: 3 and 9 digits fail as a PIN while 4, 7 and 8
    // pass, and as a PUK 8 digits pass where 7 and 9 fail. The last row has a good length, four
    // characters, so it can fail only for its digits: a test with QChar::isDigit would accept
    // them, since that takes decimal digits of other scripts too.
    const Case cases[] = {
        {"123", false, false},       {"1234", true, false},     {"12345678", true, true},
        {"123456789", false, false}, {"12a4", false, false},    {"1234567", true, false},
        {"", false, false},          {" 1234", false, false},   {"١٢٣٤", false, false},  // Arabic-Indic digits
    };
    for (const Case& c : cases) {
        // The conversion has to be from UTF-8. Read as Latin-1, the four Arabic-Indic digits would
        // become eight unrelated characters and the row would no longer test foreign digits.
        EXPECT_EQ(pn::isValidPin(QString::fromUtf8(c.text)), c.pin) << c.text;
        EXPECT_EQ(pn::isValidPuk(QString::fromUtf8(c.text)), c.puk) << c.text;
    }
}

TEST_F(SimCodeDialogsTest, CodeFieldsRefuseAPasteWithOtherCharactersWhole) {
    KVInsertPukWindowController dialog(center, &alerts);
    QLineEdit* pukField = dialog.pukField();
    pukField->setText(QStringLiteral("12"));
    // Puts the cursor behind "12" with nothing selected, so that the inserts below append instead
    // of replacing.
    pukField->end(false);
    // insert() checks the resulting text as typing or pasting does. The hyphen makes the field
    // drop the whole insertion: the text stays "12" and does not become "123456" with the hyphen
    // filtered out.
    pukField->insert(QStringLiteral("34-56"));  // as a paste
    EXPECT_EQ(pukField->text(), QStringLiteral("12"));
    // Two digits plus six make eight, the longest code, so this insertion is taken whole and the
    // next digit is refused.
    pukField->insert(QStringLiteral("345678"));
    EXPECT_EQ(pukField->text(), QStringLiteral("12345678"));
    pukField->insert(QStringLiteral("9"));  // past the longest code
    EXPECT_EQ(pukField->text(), QStringLiteral("12345678"));
}

TEST_F(SimCodeDialogsTest, AskPinMapsEachAnswerOfTheModem) {
    struct Case {
        const char* typed;
        std::optional<int> answer;  // none: the SIM judges the PIN
        int result;                 // the first run's result before any re-show
        // The key goes through text() before it is compared, so the test holds in whatever
        // language the strings are loaded.
        const char* error;          // key of the error line, or empty
        bool beep;
    };
    // Where the answer is an error that leaves the dialog open, the expected kClosed comes from
    // the scripted cancel. kPinExhausted ends the run by itself: the modem now wants the PUK, and
    // asking for the PIN again would be pointless.
    const Case cases[] = {
        {"1234", std::nullopt, Base::kDone, "", false},
        {"123", std::nullopt, Base::kClosed, pn::kPinLengthError, true},
        {"9999", std::nullopt, Base::kClosed, kWrongPinError, true},
        {"9999", KVWWANDevice::kPinStatusSimPuk, Base::kPinExhausted, kPinExhaustedError, true},
        // A modem that does not answer (0) or fails (-1) is no success.
        {"1234", 0, Base::kClosed, kModemNoAnswerError, true},
        {"1234", KVWWANDevice::kPinStatusSimFailure, Base::kClosed, kModemNoAnswerError, true},
    };
    for (const Case& c : cases) {
        modem = std::make_shared<FakeModem>();
        // The modem waits for its PIN, so with no forced answer it compares the typed code with
        // its own, 1234.
        modem->state = KVWWANDevice::kPinStatusSimPin;
        modem->forcedAnswer = c.answer;
        // A new dialog for each row, because the error line and the beep count belong to the
        // dialog and would carry over.
        KVAskPinWindowController dialog(center, &alerts);
        // After an error the dialog shows again and the script cancels it.
        EXPECT_EQ(acceptWith(dialog, {{dialog.pinField(), QString::fromLatin1(c.typed)}}), c.result) << c.typed;
        // Holds for the successful row as well: the typed PIN does not stay in the field once the
        // run is over.
        EXPECT_TRUE(dialog.pinField()->text().isEmpty()) << c.typed;
        EXPECT_EQ(dialog.errorLabel()->text(), c.error[0] ? text(c.error) : QString()) << c.typed;
        EXPECT_EQ(dialog.beepCount() > 0, c.beep) << c.typed;
    }
}

TEST_F(SimCodeDialogsTest, AskPinShowsAgainAfterAWrongPinUntilTheRightOne) {
    modem->state = KVWWANDevice::kPinStatusSimPin;
    KVAskPinWindowController dialog(center, &alerts);
    ModalScript script;
    // Two wrong PINs leave the fake SIM one of its three tries, so the right one has to come third
    // at the latest.
    for (const char* pin : {"1111", "2222", "1234"}) {
        // The pointer is captured by value, since the step runs after the loop variable is gone.
        // It points to a string literal, which lives as long as the program.
        script.then([pin](QDialog& d) {
            ModalScript::type(d, "_pinField", QString::fromLatin1(pin));
            ModalScript::press(d, "_acceptButton");
        });
    }
    // A single call covers all three showings. The dialog repeats inside runForDevice, so a caller
    // needs no loop of its own around a wrong PIN.
    EXPECT_EQ(dialog.runForDevice(modem), Base::kDone);
    EXPECT_EQ(script.shown(), 3);
    EXPECT_EQ(modem->state, KVWWANDevice::kPinStatusReady);
}

TEST_F(SimCodeDialogsTest, PukDialogChecksItsFieldsInOrder) {
    struct Case {
        const char* puk;
        const char* pin;
        const char* repeat;
        const char* error;
        bool beep;
        // Whether the PUK is still in its field at the second showing. The row below the flags
        // keeps what was right, so the user retypes just the part in error.
        bool pukKept;
        bool pinsKept;
    };
    // Each row breaks one rule and meets the others, so the error line can come from that rule
    // alone. The second has a PUK of 7 digits and loses just the PUK; the third has new PINs of 3
    // digits and loses just those. The last is well formed throughout and is refused by the modem,
    // after which all three fields are emptied.
    const Case cases[] = {
        // Different new PINs: only the new-PIN fields empty, no beep.
        {"12345678", "1111", "2222", "dialog.alert.insertpin.format.error", false, true, false},
        {"1234567", "1111", "1111", pn::kPukLengthError, true, false, true},
        {"12345678", "111", "111", pn::kPinLengthError, true, true, false},
        {"87654321", "1111", "1111", "puk.error", true, false, false},
    };
    for (const Case& c : cases) {
        modem = std::make_shared<FakeModem>();
        modem->state = KVWWANDevice::kPinStatusSimPuk;
        KVInsertPukWindowController dialog(center, &alerts);
        ModalScript script;
        // The steps capture the row and the dialog by reference. That works because both outlive
        // runForDevice, inside which the steps run.
        script.then([&](QDialog& d) {
            ModalScript::type(d, "_pukField", QString::fromLatin1(c.puk));
            ModalScript::type(d, "_newpinField", QString::fromLatin1(c.pin));
            ModalScript::type(d, "_renewpinField", QString::fromLatin1(c.repeat));
            ModalScript::press(d, "_acceptButton");
        });
        // The fields are read during the second showing, before the cancel, so the checks see what
        // the error did to them and not what closing the dialog may do.
        script.then([&](QDialog& d) {
            // The second showing: the fields as the error left them.
            EXPECT_EQ(dialog.pukField()->text().isEmpty(), !c.pukKept) << c.puk;
            EXPECT_EQ(dialog.newpinField()->text().isEmpty(), !c.pinsKept) << c.puk;
            EXPECT_EQ(dialog.renewpinField()->text().isEmpty(), !c.pinsKept) << c.puk;
            d.reject();
        });
        // The result comes from the reject in the second step. None of these errors ends the run
        // by itself.
        EXPECT_EQ(dialog.runForDevice(modem), Base::kClosed);
        EXPECT_EQ(dialog.errorLabel()->text(), text(c.error)) << c.puk;
        EXPECT_EQ(dialog.beepCount() > 0, c.beep) << c.puk;
    }
}

TEST_F(SimCodeDialogsTest, PukWithANewPinUnlocksTheSim) {
    modem->state = KVWWANDevice::kPinStatusSimPuk;
    KVInsertPukWindowController dialog(center, &alerts);
    // The repeat must equal the new PIN, or the dialog stops at its own check and the modem is not
    // asked.
    EXPECT_EQ(acceptWith(dialog, {{dialog.pukField(), "12345678"},
                                  {dialog.newpinField(), "4321"},
                                  {dialog.renewpinField(), "4321"}}),
              Base::kDone);
    // The modem starts with 1234, so finding 4321 shows that the new PIN went along with the PUK.
    EXPECT_EQ(modem->pin, QStringLiteral("4321"));
}

TEST_F(SimCodeDialogsTest, ChangePinEmptiesAllFieldsOnAnyError) {
    KVChangePinWindowController dialog(center, &alerts);
    // Only the current PIN, with 2 digits, is at fault. The scripted cancel ends this run.
    acceptWith(dialog, {{dialog.currentpinField(), "12"}, {dialog.newpinField(), "5678"},
                        {dialog.renewpinField(), "5678"}});
    EXPECT_EQ(dialog.errorLabel()->text(), text(pn::kPinLengthError));
    // The new PINs were valid and equal and are emptied all the same, unlike in the PUK dialog,
    // which keeps its good fields.
    for (QLineEdit* field : {dialog.currentpinField(), dialog.newpinField(), dialog.renewpinField()})
        EXPECT_TRUE(field->text().isEmpty());
    // The length is checked before the modem is asked, so a code that is too short costs no try of
    // the SIM.
    EXPECT_EQ(modem->calls.count("sendChangeOldPinCommand"), 0);

    // The same dialog runs a second time, which shows that an earlier error and cancel do not
    // stand in the way of a later success.
    EXPECT_EQ(acceptWith(dialog, {{dialog.currentpinField(), "1234"}, {dialog.newpinField(), "5678"},
                                  {dialog.renewpinField(), "5678"}}),
              Base::kDone);
    EXPECT_EQ(modem->pin, QStringLiteral("5678"));
}

TEST_F(SimCodeDialogsTest, PinLockDialogTurnsTheLockAsItsFlagSays) {
    // The flag tells the dialog which way to turn the lock: with true an accepted PIN turns it
    // off, with false it turns it on.
    KVActivatePinWindowController dialog(text("dialog.disable.pin.msg"), true, center, &alerts);
    EXPECT_EQ(dialog.textLabel()->text(), text("dialog.disable.pin.msg"));
    EXPECT_EQ(acceptWith(dialog, {{dialog.pinField(), "1234"}}), Base::kDone);
    EXPECT_EQ(modem->lock, KVWWANDevice::kPinLockOff);

    // Text and flag are changed together on the existing dialog, so the question shown and the
    // action taken stay in step.
    dialog.setLabelText(text("dialog.enable.pin.msg"), false);
    EXPECT_EQ(acceptWith(dialog, {{dialog.pinField(), "1234"}}), Base::kDone);
    EXPECT_EQ(modem->lock, KVWWANDevice::kPinLockOn);

    // The last try used up: the alert, and the PIN is exhausted.
    modem->pinTries = 1;
    // 0000 is well formed and therefore reaches the modem, where it uses the one try left.
    EXPECT_EQ(acceptWith(dialog, {{dialog.pinField(), "0000"}}), Base::kPinExhausted);
    // Stops the test here when there is no alert, since the next line reads the first entry.
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_TRUE(alerts.alerts[0].startsWith(text("dialog.alert.activate.deactivate.PIN.failed.title")));
}

TEST_F(SimCodeDialogsTest, TheErrorLineGrowsTheWindowAndItsClearingShrinksIt) {
    KVAskPinWindowController dialog(center, &alerts);
    // If both sizes were equal, the comparisons below would pass without the window ever changing,
    // so the test ends here in that case.
    ASSERT_GT(dialog.maximumWindowSize().height(), dialog.minimumWindowSize().height());
    EXPECT_EQ(dialog.window()->size(), dialog.minimumWindowSize());
    dialog.setErrorMessage(text(kWrongPinError));
    EXPECT_EQ(dialog.window()->size(), dialog.maximumWindowSize());
    // The window is not shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() tells whether the label would appear if its window did.
    EXPECT_TRUE(dialog.errorLabel()->isVisibleTo(dialog.window()));
    dialog.setErrorMessage({});
    EXPECT_EQ(dialog.window()->size(), dialog.minimumWindowSize());
    EXPECT_TRUE(dialog.errorLabel()->text().isEmpty());
}

TEST_F(SimCodeDialogsTest, UnpluggingTheDialogsModemEndsTheRunAnotherModemDoesNot) {
    modem->state = KVWWANDevice::kPinStatusSimPin;
    KVAskPinWindowController dialog(center, &alerts);
    // Any other QObject serves as the foreign modem, as the dialog has to tell them apart by the
    // object in the notification.
    QObject otherModem;
    ModalScript script;
    bool stillUp = false;
    script.then([&](QDialog& d) {
        center.post(KVDeviceManagerDidRemoveDeviceNofication, {},
                    {{KVDeviceManager::KVDeviceKey, QVariant::fromValue(&otherModem)}});
        // Taken between the two posts, while the run is still going on. After runForDevice returns
        // it could no longer be seen which of the two ended it.
        stillUp = d.isVisible();
        center.post(KVDeviceManagerDidRemoveDeviceNofication, {},
                    {{KVDeviceManager::KVDeviceKey, QVariant::fromValue(static_cast<QObject*>(&modem->object))}});
    });
    EXPECT_EQ(dialog.runForDevice(modem), Base::kClosed);
    EXPECT_TRUE(stillUp);
    // One showing means that the unplugged modem is not treated like a wrong PIN, after which the
    // dialog would come up again.
    EXPECT_EQ(script.shown(), 1);
    EXPECT_EQ(modem->calls.count("sendPin"), 0);
}

}  // namespace
