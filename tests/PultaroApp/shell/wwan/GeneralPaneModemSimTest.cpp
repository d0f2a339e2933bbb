// The General pane's modem options with a whole simulated modem, through the
// WWAN controller as the application wires them: a technology the modem takes,
// one it refuses, and automatic operator selection.

#include <gtest/gtest.h>

#include "PultaroApp/preferences/general/KVGeneralPreferencesController.h"
#include "PultaroApp/shell/wwan/GeneralPaneWWANModem.h"
#include "PultaroApp/shell/wwan/KVWWANController.h"
#include "PultaroApp/shell/wwan/KVWWANDeviceModem.h"
#include "WWANTestSupport.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"

namespace {

using modemtest::SimulatedDevice;

int countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    int count = 0;
    for (const auto& line : lines) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

class GeneralPaneModemSimTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureWWANTestApplication(); }

    SimulatedDevice sim{{}, "averon"};
    RecordingUserAlerts alerts;
    platform::RecordingWorkspace workspace;
};

TEST_F(GeneralPaneModemSimTest, TechnologyAndCarrierChoicesReachTheModem) {
    sim.activate();
    auto view = std::make_shared<KVWWANDeviceModem>(sim.sharedDevice());
    KVWWANController controller(KVWWANControllerServices{sim.scheduler(), sim.defaults(), sim.center(), alerts, {},
                                                         [view] { return view; }, {}, nullptr});
    pn::GeneralPaneWWANModem modem([this] { return sim.sharedDevice(); }, [&controller] { return &controller; });
    KVGeneralPreferencesController pane(KVGeneralPreferencesController::Services{
        sim.defaults(), sim.scheduler(), workspace, modem, [](const QString& key) { return key; }, QIcon(), {},
        QStringLiteral("/usr/bin/pultaro")});
    pane.view();
    ASSERT_TRUE(pane.modemOptions().available);
    sim.newLines();

    // GPRS only (item 5): sent, and shown as the modem now has it.
    pane.changeNetworkTechnologySelection(5);
    EXPECT_EQ(countStartingWith(sim.newLines(), "AT+SYSSEL="), 1);
    EXPECT_EQ(sim.device().networkTechnologySelectionMode(), 3);
    EXPECT_EQ(pane.modemOptions().popUpTag, 5);
    EXPECT_EQ(pane.modemOptions().technologyCell, 1);
    EXPECT_TRUE(pane.modemOptions().refusal.isEmpty());

    // A modem that cannot read its selection writes nothing: the pane stays on GPRS only and says why.
    sim.sim().control("on AT+SYSSEL? error");
    pane.changeNetworkTechnologySelection(3);
    EXPECT_EQ(countStartingWith(sim.newLines(), "AT+SYSSEL="), 0);
    EXPECT_EQ(sim.device().networkTechnologySelectionMode(), 3);
    EXPECT_EQ(pane.modemOptions().popUpTag, 5);
    EXPECT_EQ(pane.modemOptions().refusal, QStringLiteral("preferences.general.modem.technology.refused"));
    sim.sim().control("clear-rules");

    // Automatic operator selection.
    pane.changeCarrierSelection(21);
    sim.scheduler().runPending();
    EXPECT_EQ(countStartingWith(sim.newLines(), "AT+COPS=0"), 1);
    EXPECT_EQ(sim.defaults().string("carrierSelection"), "Automatic");
    EXPECT_EQ(pane.modemOptions().carrierCell, 21);
}

}  // namespace
