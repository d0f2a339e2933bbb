/*
 * Tests the layer checker on single include paths, on a small source tree, on link graphs and on
 * ELF files. The rule tests pass path pairs straight to the functions. The tree and graph tests
 * show that the unchanged sample yields no fault and that one planted line yields the expected
 * one, so the fault can only stem from that line. Two tests run the built command and tell its
 * exit statuses apart: 0 for kept layers, 1 for a fault, 2 for a graph it cannot use. The ELF
 * tests read programs of this build, then damaged copies of one.
 */
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "tools/layercheck/ElfNeeded.h"
#include "tools/layercheck/ElfSymbols.h"
#include "tools/layercheck/IncludeScan.h"
#include "tools/layercheck/LayerRules.h"
#include "tools/layercheck/LinkGraph.h"

namespace {

using layercheck::IncludeFault;

// The names these tests treat as Qt Widgets headers; the command is given a --qt-widgets-headers
// argument instead. The transparent comparison allows a lookup by string_view without building a
// string.
const std::set<std::string, std::less<>> kWidgets = {"QWidget", "QDialog", "QtWidgets"};

TEST(LayerRules, FollowTheArrows) {
    struct Case {
        const char* file;
        const char* included;
        bool allowed;
    };
    // The paths are judged by name, so the files need not exist. Rows in pairs show the direction
    // of an arrow: vantrel may include sysconfig, but sysconfig may not include vantrel. A path
    // that begins with none of our folders, such as string, is let through.
    const Case cases[] = {
        {"PultaroApp/regional/A.cpp", "platform/plist/PropertyList.h", true},
        {"PultaroApp/connection/helper/A.cpp", "sysconfig/VantrelRequest.h", true},
        {"PultaroApp/main.cpp", "logcore/LCLog.h", true},
        {"PultaroApp/connection/helper/A.cpp", "vantrel/RequestValidator.h", false},
        {"PultaroApp/modem/A.cpp", "tools/modemsim/Modem.h", false},
        {"sysconfig/A.cpp", "platform/netprefs/Store.h", true},
        {"sysconfig/A.cpp", "logcore/LCLog.h", false},
        {"sysconfig/A.cpp", "vantrel/VantrelRequest.h", false},
        {"vantrel/A.cpp", "sysconfig/PrivExecProtocol.h", true},
        {"vantrel/A.cpp", "platform/plist/Utf8.h", true},
        {"vantrel/A.cpp", "logcore/LCLog.h", false},
        {"logcore/A.cpp", "platform/plist/Value.h", false},
        {"platform/plist/A.cpp", "sysconfig/UnixIO.h", false},
        {"platform/plist/A.cpp", "logcore/LCLog.h", false},
        // Nothing but the application, its tests, the tools and the benchmarks includes the application.
        {"vantrel/A.cpp", "PultaroApp/regional/A.h", false},
        {"tests/sysconfig/ATest.cpp", "PultaroApp/regional/A.h", false},
        {"Sorvik/A.cpp", "PultaroApp/modem/A.h", false},
        {"tests/PultaroApp/modem/ATest.cpp", "PultaroApp/modem/A.h", true},
        {"tests/fakes/FakeA.h", "PultaroApp/shell/A.h", true},
        {"tools/regionalctl/main.cpp", "PultaroApp/regional/A.h", true},
        {"bench/atport/Bench.cpp", "PultaroApp/modem/A.h", true},
        // Of the shell, the areas below it and its contracts see only the contracts.
        {"PultaroApp/modem/A.cpp", "PultaroApp/shell/contracts/ToastRequests.h", true},
        {"PultaroApp/modem/A.cpp", "PultaroApp/shell/KVNetworkController.h", false},
        {"PultaroApp/widgets/A.cpp", "PultaroApp/shell/dock/KVDockButton.h", false},
        {"PultaroApp/expenses/ui/A.cpp", "PultaroApp/shell/ShellAlerts.h", false},
        {"PultaroApp/shell/contracts/DockWindow.h", "PultaroApp/shell/contracts/KVDockable.h", true},
        {"PultaroApp/shell/contracts/A.h", "PultaroApp/shell/ShellAlerts.h", false},
        {"PultaroApp/shell/dock/A.cpp", "PultaroApp/shell/ShellAlerts.h", true},
        {"PultaroApp/main.cpp", "PultaroApp/shell/PultaroApplication.h", true},
        {"tests/PultaroApp/modem/ATest.cpp", "PultaroApp/shell/KVNetworkController.h", true},
        // System headers and the tests' own include folder are not ours.
        {"logcore/A.cpp", "string", true},
        {"sysconfig/A.cpp", "fakes/CallRecorder.h", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!layercheck::includeFault(c.file, c.included).has_value(), c.allowed)
            << c.file << " includes " << c.included;
    }
}

// A folder named ui makes code interface code below its area, at either depth tried here:
// sms/mailbox/ui is refused while sms/mailbox is accepted. A folder named window has no such
// effect, as the expenses row shows. The widgets and shell rows and main.cpp count as interface
// code without a ui folder.
TEST(LayerRules, KnowTheNonUiCodeAndTheWidgetsHeaders) {
    EXPECT_TRUE(layercheck::isNonUiApplicationCode("PultaroApp/foundation/strings/A.cpp"));
    EXPECT_TRUE(layercheck::isNonUiApplicationCode("PultaroApp/connection/helper/A.cpp"));
    EXPECT_TRUE(layercheck::isNonUiApplicationCode("PultaroApp/sms/PNPDUCodec.h"));
    EXPECT_FALSE(layercheck::isNonUiApplicationCode("PultaroApp/sms/ui/ComposeWindow.cpp"));
    EXPECT_FALSE(layercheck::isNonUiApplicationCode("PultaroApp/sms/mailbox/ui/SmsMailboxWindow.cpp"));
    EXPECT_TRUE(layercheck::isNonUiApplicationCode("PultaroApp/sms/mailbox/MailboxRows.cpp"));
    EXPECT_TRUE(layercheck::isNonUiApplicationCode("PultaroApp/expenses/window/KVPNExpensesController.cpp"));
    EXPECT_FALSE(layercheck::isNonUiApplicationCode("PultaroApp/widgets/InterfaceLocalizer.cpp"));
    EXPECT_FALSE(layercheck::isNonUiApplicationCode("PultaroApp/shell/A.cpp"));
    EXPECT_FALSE(layercheck::isNonUiApplicationCode("PultaroApp/main.cpp"));

    struct Target {
        std::vector<std::string> sources;
        bool nonUi;
    };
    // One interface source is enough to make the whole target an interface target, as in the
    // expenses row. A target without sources is not counted as non-UI either, so a library known
    // only by its links is not judged by itself.
    const Target targets[] = {
        {{"PultaroApp/modem/A.cpp", "PultaroApp/modem/ndis/B.cpp"}, true},
        {{"PultaroApp/expenses/A.cpp", "PultaroApp/expenses/ui/B.cpp"}, false},
        {{"tools/wwanctl/main.cpp"}, true},
        {{"tools/uishot/main.cpp"}, false},
        {{"PultaroApp/shell/contracts/A.cpp"}, false},
        {{"tests/PultaroApp/modem/ATest.cpp"}, false},
        {{}, false},
    };
    for (const Target& target : targets) {
        EXPECT_EQ(layercheck::isNonUiTarget(target.sources), target.nonUi)
            << (target.sources.empty() ? "no sources" : target.sources.front());
    }
    // The library may be named as a CMake target or by the path of its file. Our own pn_widgets is
    // not Qt's library; in a graph it is reached as a step on the way to Qt6::Widgets.
    EXPECT_TRUE(layercheck::isWidgetsLibrary("Qt6::Widgets"));
    EXPECT_TRUE(layercheck::isWidgetsLibrary("Qt::Widgets"));
    EXPECT_TRUE(layercheck::isWidgetsLibrary("/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6"));
    EXPECT_FALSE(layercheck::isWidgetsLibrary("Qt6::Gui"));
    EXPECT_FALSE(layercheck::isWidgetsLibrary("pn_widgets"));

    // QPushButton is not in kWidgets; its include counts because the folder QtWidgets is. QDialog
    // counts by its own name.
    EXPECT_TRUE(layercheck::isWidgetsInclude("QtWidgets/QPushButton", kWidgets));
    EXPECT_TRUE(layercheck::isWidgetsInclude("QDialog", kWidgets));
    EXPECT_FALSE(layercheck::isWidgetsInclude("QObject", kWidgets));
    EXPECT_FALSE(layercheck::isWidgetsInclude("QtCore/QObject", kWidgets));
}

// A small tree that keeps its layers; each case plants one wrong include in
// a fresh copy of it.
TEST(LayerRules, KeepTheFloorsBelowTheShell) {
    struct Case {
        const char* file;
        const char* included;
        bool allowed;
    };
    // Read from the bottom, the rows put foundation below widgets, then regional, with expenses,
    // sms, services, preferences and shell further up. The connection area is not on one floor:
    // modem may include connection/devices but not connection/core, while connection/manager may
    // include modem/device. Moving one of its folders therefore needs a look at these rows.
    const Case cases[] = {
        // Down a floor, or on the same one.
        {"PultaroApp/widgets/A.cpp", "PultaroApp/foundation/strings/A.h", true},
        {"PultaroApp/regional/A.cpp", "PultaroApp/widgets/A.h", true},
        {"PultaroApp/modem/A.cpp", "PultaroApp/connection/devices/A.h", true},
        {"PultaroApp/connection/manager/A.cpp", "PultaroApp/modem/device/A.h", true},
        {"PultaroApp/connection/session/A.cpp", "PultaroApp/connection/helper/A.h", true},
        {"PultaroApp/sms/A.cpp", "PultaroApp/expenses/A.h", true},
        {"PultaroApp/preferences/A.cpp", "PultaroApp/services/A.h", true},
        {"PultaroApp/shell/A.cpp", "PultaroApp/preferences/A.h", true},
        // A UI half stands on its area's floor.
        {"PultaroApp/expenses/ui/A.cpp", "PultaroApp/widgets/views/A.h", true},
        {"PultaroApp/sms/mailbox/ui/A.cpp", "PultaroApp/expenses/A.h", true},
        {"PultaroApp/expenses/ui/A.cpp", "PultaroApp/sms/ui/A.h", false},
        // Up a floor: refused, the inner arrows too.
        {"PultaroApp/modem/A.cpp", "PultaroApp/sms/store/A.h", false},
        {"PultaroApp/foundation/A.cpp", "PultaroApp/widgets/A.h", false},
        {"PultaroApp/widgets/links/A.cpp", "PultaroApp/sms/A.h", false},
        {"PultaroApp/regional/A.h", "PultaroApp/services/A.h", false},
        {"PultaroApp/connection/devices/A.h", "PultaroApp/modem/device/A.h", false},
        {"PultaroApp/connection/helper/A.h", "PultaroApp/connection/manager/A.h", false},
        {"PultaroApp/modem/A.cpp", "PultaroApp/connection/core/A.h", false},
        {"PultaroApp/connection/wifi/A.cpp", "PultaroApp/services/A.h", false},
        {"PultaroApp/expenses/A.h", "PultaroApp/sms/A.h", false},
        {"PultaroApp/sms/A.h", "PultaroApp/services/A.h", false},
        {"PultaroApp/services/ui/A.cpp", "PultaroApp/preferences/A.h", false},
        {"PultaroApp/services/contracts/A.h", "PultaroApp/preferences/A.h", false},
        // Any area's contracts are open to every floor.
        {"PultaroApp/regional/A.h", "PultaroApp/services/contracts/A.h", true},
        {"PultaroApp/expenses/ui/A.h", "PultaroApp/preferences/contracts/A.h", true},
        {"PultaroApp/foundation/A.h", "PultaroApp/modem/contracts/A.h", true},
        // The tests, the tools and main.cpp stand on no floor.
        {"tests/PultaroApp/modem/ATest.cpp", "PultaroApp/sms/A.h", true},
        {"tools/wwanctl/A.cpp", "PultaroApp/services/A.h", true},
        {"PultaroApp/main.cpp", "PultaroApp/preferences/A.h", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!layercheck::includeFault(c.file, c.included).has_value(), c.allowed)
            << c.file << " includes " << c.included;
    }
}

class TreeFolder {
  public:
    TreeFolder() {
        write("platform/plist/Value.h", "#pragma once\n#include <string>\n");
        write("sysconfig/Keys.h", "#pragma once\n#include \"platform/plist/Value.h\"\n");
        write("vantrel/Tool.h", "#pragma once\n#include \"sysconfig/Keys.h\"\n");
        write("PultaroApp/widgets/Images.h", "#pragma once\n#include <QString>\n");
        // Allowed here, because the widgets area is interface code; the same include reached from
        // regional is a fault.
        write("PultaroApp/widgets/Localizer.cpp", "#include <QWidget>\n");
        write("PultaroApp/regional/Dock.h", "#pragma once\n#include \"PultaroApp/widgets/Images.h\"\n");
        write("PultaroApp/shell/contracts/Toasts.h", "#pragma once\n#include <QString>\n");
        write("PultaroApp/shell/Alerts.h",
              "#pragma once\n#include \"PultaroApp/shell/contracts/Toasts.h\"\n");
        write("PultaroApp/shell/Alerts.cpp", "#include \"PultaroApp/shell/Alerts.h\"\n#include <QWidget>\n");
        // The same header is named once by its full path and once relative to this folder, so both
        // ways of finding a file are used.
        write("PultaroApp/regional/Dock.cpp",
              "#include \"PultaroApp/regional/Dock.h\"\n#include \"Dock.h\"\n#include \"sysconfig/Keys.h\"\n"
              "#include \"PultaroApp/shell/contracts/Toasts.h\"\n");
        write("tests/PultaroApp/regional/DockTest.cpp", "#include \"PultaroApp/regional/Dock.h\"\n");
        // Store.h includes Port.h, which is the allowed direction. Planting Store.h into Port.h
        // later closes a circle of includes, which the check has to survive as well as report.
        write("PultaroApp/sms/store/Store.h", "#pragma once\n#include \"PultaroApp/modem/Port.h\"\n");
        write("PultaroApp/modem/contracts/PortNotifications.h", "#pragma once\n");
        write("PultaroApp/modem/Port.h", "#pragma once\n#include \"PultaroApp/regional/Dock.h\"\n");
        write("PultaroApp/regional/Zone.cpp", "#include \"PultaroApp/modem/contracts/PortNotifications.h\"\n");
    }

    // Const although it changes the disk, because the object itself stays the same; this lets the
    // tests plant lines in a const tree.
    void write(const std::string& file, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(folder_.file(file)).parent_path());
        TempFolder::write(folder_.file(file), text);
    }
    void append(const std::string& file, const std::string& text) const {
        write(file, TempFolder::contents(folder_.file(file)) + text);
    }
    // The faults name files relative to the root of the tree, which is why the cases can compare
    // them with paths such as sysconfig/Keys.h.
    std::vector<IncludeFault> check() const { return layercheck::checkTree(folder_.path(), kWidgets); }
    const std::string& path() const { return folder_.path(); }

  private:
    TempFolder folder_;
};

TEST(LayerCheckTree, PassesATreeThatKeepsItsLayers) {
    // The temporary tree lives to the end of this statement, so its files are still there while
    // check reads them. faults.front() below is reached only when the expectation fails, when
    // there is a fault to show.
    const std::vector<IncludeFault> faults = TreeFolder().check();
    EXPECT_TRUE(faults.empty()) << faults.front().file << ": " << faults.front().reason;
}

TEST(LayerCheckTree, FindsEachPlantedWrongInclude) {
    struct Case {
        const char* file;
        const char* planted;
        const char* faultyFile;  // where the fault shows
        int line;
    };
    const Case cases[] = {
        {"sysconfig/Keys.h", "#include \"PultaroApp/regional/Dock.h\"\n", "sysconfig/Keys.h", 3},
        {"platform/plist/Value.h", "#include \"sysconfig/Keys.h\"\n", "platform/plist/Value.h", 3},
        {"PultaroApp/regional/Dock.cpp", "#include <QtWidgets/QDialog>\n", "PultaroApp/regional/Dock.cpp", 5},
        // Up into the shell past its contracts, from below it and from the contracts.
        {"PultaroApp/regional/Dock.cpp", "#include \"PultaroApp/shell/Alerts.h\"\n",
         "PultaroApp/regional/Dock.cpp", 5},
        {"PultaroApp/regional/Dock.h", "#include \"../shell/Alerts.h\"\n", "PultaroApp/regional/Dock.h", 3},
        {"PultaroApp/shell/contracts/Toasts.h", "#include \"PultaroApp/shell/Alerts.h\"\n",
         "PultaroApp/shell/contracts/Toasts.h", 3},
        // Through one of our own headers, and through a relative include.
        {"PultaroApp/widgets/Images.h", "#include <QWidget>\n", "PultaroApp/regional/Dock.cpp", 1},
        {"PultaroApp/regional/Dock.cpp", "#include \"../../vantrel/Tool.h\"\n",
         "PultaroApp/regional/Dock.cpp", 5},
        // Up a floor below the shell, past the contracts.
        {"PultaroApp/modem/Port.h", "#include \"PultaroApp/sms/store/Store.h\"\n", "PultaroApp/modem/Port.h", 3},
        {"PultaroApp/regional/Zone.cpp", "#include \"../modem/Port.h\"\n", "PultaroApp/regional/Zone.cpp", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planted);
        // A new tree for each case keeps the plants from adding up.
        const TreeFolder tree;
        tree.append(c.file, c.planted);
        const std::vector<IncludeFault> faults = tree.check();
        // Looks for the expected fault among others, since a plant in a header may also show in
        // the files that include it.
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const IncludeFault& fault) {
            return fault.file == c.faultyFile && fault.line == c.line;
        }));
    }
}

TEST(LayerCheckTree, TheCommandFailsOnAPlantedIncludeAndPassesWithout) {
    const TreeFolder tree;
    // Runs the built program with the headers of the installed Qt rather than kWidgets.
    // std::system returns a wait status, so 0 can be compared directly but the exit status 1 has
    // to be taken out with WEXITSTATUS.
    const std::string command = std::string(PN_LAYERCHECK) + " --source '" + tree.path() +
                                "' --qt-widgets-headers '" + PN_QT_WIDGETS_HEADERS + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    tree.append("PultaroApp/regional/Dock.h", "#include <QDialog>\n");
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
}

// A small build graph that keeps its layers: the modem below the shell's
// contracts, the widget kit and a window over it, the headless tool and the
// screenshot tool.
constexpr const char* kGraph = R"(source pn_modem PultaroApp/modem/Modem.cpp
link pn_modem pn_shell_contracts
link pn_shell_contracts pn_themed_images
link pn_themed_images Qt6::Core
source pn_widgets PultaroApp/widgets/Button.cpp
link pn_widgets pn_themed_images
link pn_widgets Qt6::Widgets
link Qt6::Widgets Qt6::Gui

source pn_expenses PultaroApp/expenses/Totals.cpp
link pn_expenses pn_modem
source pn_expenses_window PultaroApp/expenses/ui/Window.cpp
link pn_expenses_window pn_widgets
link pn_expenses_window pn_expenses
source wwanctl tools/wwanctl/main.cpp
link wwanctl pn_modem
source uishot tools/uishot/main.cpp
link uishot pn_expenses_window
)";

// Keeps the order of the faults, so comparing the result also pins the order in which
// widgetsLinkFaults reports them.
std::vector<std::string> faultyTargets(const std::vector<layercheck::LinkFault>& faults) {
    std::vector<std::string> targets;
    for (const layercheck::LinkFault& fault : faults) targets.push_back(fault.target);
    return targets;
}

TEST(LinkGraph, FindsEachNonUiTargetAPlantedLinkBringsToWidgets) {
    const auto kept = layercheck::parseLinkGraph(kGraph);
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(layercheck::widgetsLinkFaults(*kept).empty());

    struct Case {
        const char* planted;
        std::vector<std::string> faulty;
        const char* firstRoute;
    };
    // The first plant is seen by pn_modem, which links pn_shell_contracts, and by pn_expenses and
    // wwanctl, which link pn_modem. pn_shell_contracts has no source line and is not reported
    // itself; pn_expenses_window and uishot are interface targets. A route stops at the first Qt
    // Widgets name: with Qt::Widgets linking on to Qt6::Widgets, it still ends at Qt::Widgets.
    const Case cases[] = {
        // Through an interface library, to every non-UI target above it.
        {"link pn_shell_contracts pn_widgets",
         {"pn_expenses", "pn_modem", "wwanctl"},
         "pn_expenses -> pn_modem -> pn_shell_contracts -> pn_widgets -> Qt6::Widgets"},
        {"link pn_expenses Qt6::Widgets", {"pn_expenses"}, "pn_expenses -> Qt6::Widgets"},
        {"link wwanctl /usr/lib/libQt6Widgets.so.6", {"wwanctl"}, "wwanctl -> /usr/lib/libQt6Widgets.so.6"},
        {"link pn_modem Qt::Widgets\nlink Qt::Widgets Qt6::Widgets",
         {"pn_expenses", "pn_modem", "wwanctl"},
         "pn_expenses -> pn_modem -> Qt::Widgets"},
        // A cycle is walked once; UI targets may link anything.
        {"link pn_themed_images pn_modem", {}, ""},
        {"link pn_expenses_window Qt::Widgets", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planted);
        // kGraph ends with a line break, so the planted text starts a line of its own.
        const auto graph = layercheck::parseLinkGraph(std::string(kGraph) + c.planted + "\n");
        ASSERT_TRUE(graph.has_value());
        const std::vector<layercheck::LinkFault> faults = layercheck::widgetsLinkFaults(*graph);
        EXPECT_EQ(faultyTargets(faults), c.faulty);
        if (!faults.empty()) {
            EXPECT_EQ(faults.front().route, c.firstRoute);
        }
    }
}

TEST(LinkGraph, RefusesWhatTheBuildDidNotWrite) {
    // The path runs to the end of the line, so its blank is kept, and the blank line after it is
    // no fault.
    const auto spaced = layercheck::parseLinkGraph("source pn_a PultaroApp/modem/A file.cpp\n\n");
    ASSERT_TRUE(spaced.has_value());
    EXPECT_EQ(spaced->sources.at("pn_a"), std::vector<std::string>{"PultaroApp/modem/A file.cpp"});

    // Refused are a text with no entries, a link without its second name, and lines that begin
    // with neither source nor link. The last text shows that one bad line spoils the whole graph,
    // even after a good one.
    for (const char* text : {"", "\n\n", "link pn_a\n", "link pn_a \n", "needs pn_a pn_b\n", "pn_a -> pn_b\n",
                             "source pn_a PultaroApp/modem/A.cpp\nlink\n"}) {
        EXPECT_FALSE(layercheck::parseLinkGraph(text).has_value()) << text;
    }
}

// The graph this build wrote names the non-UI libraries and the headless
// tool as such, reaches Qt Widgets from the interface, and a link planted on
// it is found.
TEST(LinkGraph, TheBuildsGraphHoldsItsTargetsAndTheirLinks) {
    std::optional<layercheck::LinkGraph> graph =
        layercheck::parseLinkGraph(TempFolder::contents(PN_LINK_GRAPH));
    ASSERT_TRUE(graph.has_value());
    // The assertion comes first because at would throw for a target the graph does not hold.
    for (const char* target : {"pn_modem", "pn_network_manager", "pn_regional", "pn_expenses", "wwanctl"}) {
        ASSERT_TRUE(graph->sources.contains(target)) << target;
        EXPECT_TRUE(layercheck::isNonUiTarget(graph->sources.at(target))) << target;
    }
    for (const char* target : {"pn_widgets", "pn_expenses_window", "pultaro"}) {
        ASSERT_TRUE(graph->sources.contains(target)) << target;
        EXPECT_FALSE(layercheck::isNonUiTarget(graph->sources.at(target))) << target;
    }
    EXPECT_TRUE(layercheck::widgetsLinkFaults(*graph).empty());

    // The plant goes into the parsed graph, not into the file; operator[] makes the list if the
    // target had no links so far.
    graph->links["pn_shell_contracts"].push_back("pn_widgets");
    const std::vector<std::string> faulty = faultyTargets(layercheck::widgetsLinkFaults(*graph));
    // Asks for these targets one by one instead of comparing the whole list, which grows with the
    // build.
    for (const char* target : {"pn_network_manager", "pn_regional", "pn_expenses", "wwanctl"}) {
        EXPECT_NE(std::find(faulty.begin(), faulty.end(), target), faulty.end()) << target;
    }
}

TEST(LinkGraph, TheCommandFailsOnAPlantedLinkAndRefusesADamagedGraph) {
    const TreeFolder tree;
    const TempFolder folder;
    const std::string graph = folder / "link-graph.txt";
    // The tree given to --source keeps its layers, so the exit status depends on the graph alone.
    // A damaged graph and a missing one both give 2, and neither is mistaken for a graph without
    // faults.
    const std::string command = std::string(PN_LAYERCHECK) + " --source '" + tree.path() +
                                "' --qt-widgets-headers '" + PN_QT_WIDGETS_HEADERS + "' --link-graph '" +
                                graph + "' >/dev/null 2>&1";
    TempFolder::write(graph, kGraph);
    EXPECT_EQ(std::system(command.c_str()), 0);
    TempFolder::write(graph, std::string(kGraph) + "link pn_shell_contracts pn_widgets\n");
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    TempFolder::write(graph, "pn_modem -> pn_widgets\n");
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
    std::filesystem::remove(graph);
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
}

TEST(ElfNeeded, ReadsTheLibrariesAProgramLinks) {
    // The helper must link no Qt library at all. The application, which must link one, shows that
    // this prefix does find Qt's names, so the empty search in the helper means something.
    const auto isQt = [](const std::string& name) { return name.rfind("libQt", 0) == 0; };
    const auto helper = layercheck::neededLibraries(PN_VANTREL_BINARY);
    ASSERT_TRUE(helper.has_value());
    EXPECT_NE(std::find(helper->begin(), helper->end(), "libc.so.6"), helper->end());
    EXPECT_EQ(std::find_if(helper->begin(), helper->end(), isQt), helper->end());

    const auto application = layercheck::neededLibraries(PN_PULTARO_BINARY);
    ASSERT_TRUE(application.has_value());
    EXPECT_NE(std::find_if(application->begin(), application->end(), isQt), application->end());

    // A text file, a missing file and a folder give no value, which differs from an empty list of
    // libraries.
    EXPECT_FALSE(layercheck::neededLibraries(std::string(PN_SOURCE_DIR) + "/README.md").has_value());
    EXPECT_FALSE(layercheck::neededLibraries("/nonexistent/program").has_value());
    EXPECT_FALSE(layercheck::neededLibraries(PN_SOURCE_DIR).has_value()) << "a folder";
}

// A copy of a real program, damaged in one place, is refused by both readers
// of the built files: none reads past the end of the file or of a table.
TEST(ElfFile, ADamagedFileIsRefused) {
    const std::string program = TempFolder::contents(PN_LAYERCHECK);
    // Read once from the undamaged program and used by all the damages to find the sections. It
    // must stay unchanged, since the lambdas hold it by reference.
    Elf64_Ehdr header{};
    ASSERT_GE(program.size(), sizeof(header));
    std::memcpy(&header, program.data(), sizeof(header));
    // Changes every section header of the given type.
    const auto eachSection = [&](std::string& bytes, std::uint32_t type,
                                 const std::function<void(Elf64_Shdr&)>& change) {
        for (std::size_t i = 0; i < header.e_shnum; ++i) {
            const std::size_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
            Elf64_Shdr section{};
            // Copied out and back with memcpy, because the bytes of a string need not be aligned
            // for the structure.
            std::memcpy(&section, bytes.data() + at, sizeof(section));
            if (section.sh_type != type) continue;
            change(section);
            std::memcpy(bytes.data() + at, &section, sizeof(section));
        }
    };
    // Both tables the readers use, and the string tables they link to.
    const auto eachTable = [&](std::string& bytes, const std::function<void(Elf64_Shdr&)>& change) {
        eachSection(bytes, SHT_DYNAMIC, change);
        eachSection(bytes, SHT_DYNSYM, change);
    };
    const auto eachLinkedStringTable = [&](std::string& bytes,
                                           const std::function<void(Elf64_Shdr&)>& change) {
        // The links are gathered before anything is changed. Both tables usually point to the same
        // string table, which is then changed twice; a change passed in must therefore give the
        // same result the second time, as setting a fixed value does.
        std::vector<std::uint32_t> links;
        eachTable(bytes, [&](Elf64_Shdr& table) { links.push_back(table.sh_link); });
        for (const std::uint32_t link : links) {
            Elf64_Shdr section{};
            const std::size_t at = header.e_shoff + link * sizeof(Elf64_Shdr);
            std::memcpy(&section, bytes.data() + at, sizeof(section));
            change(section);
            std::memcpy(bytes.data() + at, &section, sizeof(section));
        }
    };
    // This is 2^64 - 8. Adding a size of 24 wraps round to 16, which a plain comparison of offset
    // plus size with the file length would accept.
    constexpr std::uint64_t kWrapsAround = ~std::uint64_t{0} - 7;
    struct Damage {
        const char* name;
        std::function<void(std::string&)> apply;
    };
    // Each entry works on its own copy of the program and may shorten it. Several sit just past a
    // limit: the header and the section table lose one byte each, and a link equal to e_shnum is
    // one beyond the last section.
    const Damage damages[] = {
        {"not ELF", [](std::string& bytes) { bytes[0] = 'X'; }},
        {"32-bit", [](std::string& bytes) { bytes[EI_CLASS] = ELFCLASS32; }},
        {"big-endian", [](std::string& bytes) { bytes[EI_DATA] = ELFDATA2MSB; }},
        {"header cut short", [](std::string& bytes) { bytes.resize(sizeof(Elf64_Ehdr) - 1); }},
        {"section headers cut short",
         [&](std::string& bytes) { bytes.resize(header.e_shoff + header.e_shnum * sizeof(Elf64_Shdr) - 1); }},
        {"section headers past the end",
         [&](std::string& bytes) {
             // A copy is altered, not header itself, which the damages after this one still need.
             Elf64_Ehdr moved = header;
             moved.e_shoff = kWrapsAround;
             std::memcpy(bytes.data(), &moved, sizeof(moved));
         }},
        {"table past the end",
         [&](std::string& bytes) { eachTable(bytes, [](Elf64_Shdr& s) { s.sh_offset = kWrapsAround; }); }},
        {"table longer than the file",
         [&](std::string& bytes) { eachTable(bytes, [&](Elf64_Shdr& s) { s.sh_size = bytes.size(); }); }},
        {"link to no section",
         [&](std::string& bytes) { eachTable(bytes, [&](Elf64_Shdr& s) { s.sh_link = header.e_shnum; }); }},
        {"string table past the end",
         [&](std::string& bytes) {
             eachLinkedStringTable(bytes, [](Elf64_Shdr& s) { s.sh_offset = kWrapsAround; });
         }},
        // The table ends one byte into its first name: that name runs on
        // past it, into whatever follows, and the later ones lie outside.
        {"string table ending inside a name",
         [&](std::string& bytes) {
             // Starts at the largest value so that the first name found replaces it. Offset 0 is
             // the empty name in an ELF string table and is left out; otherwise the minimum would
             // be 0. With a first name at offset 17 the table shrinks to 18 bytes, which hold one
             // letter of that name and no end for it.
             std::uint64_t firstName = ~std::uint64_t{0};
             const auto take = [&](std::uint64_t name) {
                 if (name != 0) firstName = std::min(firstName, name);
             };
             eachSection(bytes, SHT_DYNAMIC, [&](Elf64_Shdr& s) {
                 // Stops before an entry that would not fit whole into the section.
                 for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= s.sh_size; at += sizeof(Elf64_Dyn)) {
                     Elf64_Dyn entry{};
                     std::memcpy(&entry, bytes.data() + s.sh_offset + at, sizeof(entry));
                     // Other tags may keep a size or an address in the same field, which must not
                     // be taken for a name.
                     if (entry.d_tag == DT_NEEDED) take(entry.d_un.d_val);
                 }
             });
             eachSection(bytes, SHT_DYNSYM, [&](Elf64_Shdr& s) {
                 for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= s.sh_size; at += sizeof(Elf64_Sym)) {
                     Elf64_Sym symbol{};
                     std::memcpy(&symbol, bytes.data() + s.sh_offset + at, sizeof(symbol));
                     take(symbol.st_name);
                 }
             });
             eachLinkedStringTable(bytes, [&](Elf64_Shdr& s) { s.sh_size = firstName + 1; });
         }},
    };
    // The undamaged program must be readable first, with at least one exported symbol; otherwise
    // the refusals below would prove nothing about the damage.
    ASSERT_TRUE(layercheck::neededLibraries(PN_LAYERCHECK).has_value());
    ASSERT_FALSE(layercheck::exportedSymbols(PN_LAYERCHECK).value_or(std::vector<std::string>{}).empty());
    const TempFolder folder;
    for (const Damage& damage : damages) {
        std::string bytes = program;
        damage.apply(bytes);
        const std::string damaged = folder / "damaged";
        TempFolder::write(damaged, bytes);
        // Each reader must refuse each damage by itself, which is why the table damages touch both
        // the dynamic section and the symbol table: a reader whose own table was left whole could
        // rightly succeed.
        EXPECT_FALSE(layercheck::neededLibraries(damaged).has_value()) << damage.name;
        EXPECT_FALSE(layercheck::exportedSymbols(damaged).has_value()) << damage.name;
    }
}

}  // namespace
