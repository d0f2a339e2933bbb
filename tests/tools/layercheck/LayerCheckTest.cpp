#include <elf.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "tools/layercheck/ElfNeeded.h"
#include "tools/layercheck/ElfSymbols.h"
#include "tools/layercheck/IncludeScan.h"
#include "tools/layercheck/LayerRules.h"

namespace {

using layercheck::IncludeFault;

const std::set<std::string, std::less<>> kWidgets = {"QWidget", "QDialog", "QtWidgets"};

TEST(LayerRules, FollowTheArrows) {
    struct Case {
        const char* file;
        const char* included;
        bool allowed;
    };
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
        // System headers and the tests' own include folder are not ours.
        {"logcore/A.cpp", "string", true},
        {"sysconfig/A.cpp", "fakes/CallRecorder.h", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!layercheck::includeFault(c.file, c.included).has_value(), c.allowed)
            << c.file << " includes " << c.included;
    }
}

TEST(LayerRules, KnowTheNonUiCodeAndTheWidgetsHeaders) {
    EXPECT_TRUE(layercheck::isNonUiApplicationCode("PultaroApp/foundation/strings/A.cpp"));
    EXPECT_TRUE(layercheck::isNonUiApplicationCode("PultaroApp/connection/helper/A.cpp"));
    EXPECT_TRUE(layercheck::isNonUiApplicationCode("PultaroApp/sms/PNPDUCodec.h"));
    EXPECT_FALSE(layercheck::isNonUiApplicationCode("PultaroApp/sms/ui/ComposeWindow.cpp"));
    EXPECT_TRUE(layercheck::isNonUiApplicationCode("PultaroApp/expenses/window/KVPNExpensesController.cpp"));
    EXPECT_FALSE(layercheck::isNonUiApplicationCode("PultaroApp/widgets/InterfaceLocalizer.cpp"));
    EXPECT_FALSE(layercheck::isNonUiApplicationCode("PultaroApp/shell/A.cpp"));
    EXPECT_FALSE(layercheck::isNonUiApplicationCode("PultaroApp/main.cpp"));

    EXPECT_TRUE(layercheck::isWidgetsInclude("QtWidgets/QPushButton", kWidgets));
    EXPECT_TRUE(layercheck::isWidgetsInclude("QDialog", kWidgets));
    EXPECT_FALSE(layercheck::isWidgetsInclude("QObject", kWidgets));
    EXPECT_FALSE(layercheck::isWidgetsInclude("QtCore/QObject", kWidgets));
}

// A small tree that keeps its layers; each case plants one wrong include in
// a fresh copy of it.
class TreeFolder {
  public:
    TreeFolder() {
        write("platform/plist/Value.h", "#pragma once\n#include <string>\n");
        write("sysconfig/Keys.h", "#pragma once\n#include \"platform/plist/Value.h\"\n");
        write("vantrel/Tool.h", "#pragma once\n#include \"sysconfig/Keys.h\"\n");
        write("PultaroApp/widgets/Images.h", "#pragma once\n#include <QString>\n");
        write("PultaroApp/widgets/Localizer.cpp", "#include <QWidget>\n");
        write("PultaroApp/regional/Dock.h", "#pragma once\n#include \"PultaroApp/widgets/Images.h\"\n");
        write(
            "PultaroApp/regional/Dock.cpp",
            "#include \"PultaroApp/regional/Dock.h\"\n#include \"Dock.h\"\n#include \"sysconfig/Keys.h\"\n");
        write("tests/PultaroApp/regional/DockTest.cpp", "#include \"PultaroApp/regional/Dock.h\"\n");
    }

    void write(const std::string& file, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(folder_.file(file)).parent_path());
        TempFolder::write(folder_.file(file), text);
    }
    void append(const std::string& file, const std::string& text) const {
        write(file, TempFolder::contents(folder_.file(file)) + text);
    }
    std::vector<IncludeFault> check() const { return layercheck::checkTree(folder_.path(), kWidgets); }
    const std::string& path() const { return folder_.path(); }

  private:
    TempFolder folder_;
};

TEST(LayerCheckTree, PassesATreeThatKeepsItsLayers) {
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
        {"PultaroApp/regional/Dock.cpp", "#include <QtWidgets/QDialog>\n", "PultaroApp/regional/Dock.cpp", 4},
        // Through one of our own headers, and through a relative include.
        {"PultaroApp/widgets/Images.h", "#include <QWidget>\n", "PultaroApp/regional/Dock.cpp", 1},
        {"PultaroApp/regional/Dock.cpp", "#include \"../../vantrel/Tool.h\"\n",
         "PultaroApp/regional/Dock.cpp", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planted);
        const TreeFolder tree;
        tree.append(c.file, c.planted);
        const std::vector<IncludeFault> faults = tree.check();
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const IncludeFault& fault) {
            return fault.file == c.faultyFile && fault.line == c.line;
        }));
    }
}

TEST(LayerCheckTree, TheCommandFailsOnAPlantedIncludeAndPassesWithout) {
    const TreeFolder tree;
    const std::string command = std::string(PN_LAYERCHECK) + " --source '" + tree.path() +
                                "' --qt-widgets-headers '" + PN_QT_WIDGETS_HEADERS + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    tree.append("PultaroApp/regional/Dock.h", "#include <QDialog>\n");
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
}

TEST(ElfNeeded, ReadsTheLibrariesAProgramLinks) {
    const auto isQt = [](const std::string& name) { return name.rfind("libQt", 0) == 0; };
    const auto helper = layercheck::neededLibraries(PN_VANTREL_BINARY);
    ASSERT_TRUE(helper.has_value());
    EXPECT_NE(std::find(helper->begin(), helper->end(), "libc.so.6"), helper->end());
    EXPECT_EQ(std::find_if(helper->begin(), helper->end(), isQt), helper->end());

    const auto application = layercheck::neededLibraries(PN_PULTARO_BINARY);
    ASSERT_TRUE(application.has_value());
    EXPECT_NE(std::find_if(application->begin(), application->end(), isQt), application->end());

    EXPECT_FALSE(layercheck::neededLibraries(std::string(PN_SOURCE_DIR) + "/README.md").has_value());
    EXPECT_FALSE(layercheck::neededLibraries("/nonexistent/program").has_value());
    EXPECT_FALSE(layercheck::neededLibraries(PN_SOURCE_DIR).has_value()) << "a folder";
}

// A copy of a real program, damaged in one place, is refused by both readers
// of the built files: none reads past the end of the file or of a table.
TEST(ElfFile, ADamagedFileIsRefused) {
    const std::string program = TempFolder::contents(PN_LAYERCHECK);
    Elf64_Ehdr header{};
    ASSERT_GE(program.size(), sizeof(header));
    std::memcpy(&header, program.data(), sizeof(header));
    // Changes every section header of the given type.
    const auto eachSection = [&](std::string& bytes, std::uint32_t type,
                                 const std::function<void(Elf64_Shdr&)>& change) {
        for (std::size_t i = 0; i < header.e_shnum; ++i) {
            const std::size_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
            Elf64_Shdr section{};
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
    constexpr std::uint64_t kWrapsAround = ~std::uint64_t{0} - 7;
    struct Damage {
        const char* name;
        std::function<void(std::string&)> apply;
    };
    const Damage damages[] = {
        {"not ELF", [](std::string& bytes) { bytes[0] = 'X'; }},
        {"32-bit", [](std::string& bytes) { bytes[EI_CLASS] = ELFCLASS32; }},
        {"big-endian", [](std::string& bytes) { bytes[EI_DATA] = ELFDATA2MSB; }},
        {"header cut short", [](std::string& bytes) { bytes.resize(sizeof(Elf64_Ehdr) - 1); }},
        {"section headers cut short",
         [&](std::string& bytes) { bytes.resize(header.e_shoff + header.e_shnum * sizeof(Elf64_Shdr) - 1); }},
        {"section headers past the end",
         [&](std::string& bytes) {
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
             std::uint64_t firstName = ~std::uint64_t{0};
             const auto take = [&](std::uint64_t name) {
                 if (name != 0) firstName = std::min(firstName, name);
             };
             eachSection(bytes, SHT_DYNAMIC, [&](Elf64_Shdr& s) {
                 for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= s.sh_size; at += sizeof(Elf64_Dyn)) {
                     Elf64_Dyn entry{};
                     std::memcpy(&entry, bytes.data() + s.sh_offset + at, sizeof(entry));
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
    ASSERT_TRUE(layercheck::neededLibraries(PN_LAYERCHECK).has_value());
    ASSERT_FALSE(layercheck::exportedSymbols(PN_LAYERCHECK).value_or(std::vector<std::string>{}).empty());
    const TempFolder folder;
    for (const Damage& damage : damages) {
        std::string bytes = program;
        damage.apply(bytes);
        const std::string damaged = folder / "damaged";
        TempFolder::write(damaged, bytes);
        EXPECT_FALSE(layercheck::neededLibraries(damaged).has_value()) << damage.name;
        EXPECT_FALSE(layercheck::exportedSymbols(damaged).has_value()) << damage.name;
    }
}

}  // namespace
