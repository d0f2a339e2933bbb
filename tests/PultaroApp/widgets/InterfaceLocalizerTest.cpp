/*
 * Checks which texts of a window pn::localizeInterface replaces from a strings table and which it
 * must leave. Each test gets a new main window full of English texts and an empty temporary
 * folder, writes tables into the folder, calls the localizer and reads the texts back from the
 * widgets. The table has to be written before the call, since a call that finds no table returns
 * false and leaves the texts as they were.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/foundation/strings/StringsFixture.h"
#include "PultaroApp/widgets/InterfaceLocalizer.h"

namespace {

// Keys are the English texts, values the Spanish ones. Some keys are there to be passed over: "5"
// is what the spin box shows, "2" is the default heading of the second, unnamed column, and "Icon"
// belongs to a button that hides its text. "Used %%" matches the label "Used %", as a doubled
// percent sign in the table stands for a single one in the window.
const char* const kSpanish = R"(
"Preferences" = "Preferencias";
"Log" = "Registro";
"File" = "Archivo";
"Quit" = "Salir";
"Recent" = "Recientes";
"Clear" = "Borrar";
"Connect" = "Conectar";
"General" = "Generales";
"Advanced" = "Avanzado";
"Options" = "Opciones";
"Remember me" = "Recordarme";
"Name:" = "Nombre:";
"Enter your name" = "Escriba su nombre";
"Save" = "Guardar";
"Saves the profile" = "Guarda el perfil";
"First" = "Primero";
"Column A" = "Columna A";
"Advanced page" = "Página avanzada";
"Used %%" = "Usado %%";
"Icon" = "Icono";
"5" = "cinco";
"1" = "uno";
"2" = "dos";
/* Translating a translation again would turn these into the texts below. */
"Guardar" = "twice";
"Página avanzada" = "twice";
"Archivo" = "twice";
"Recientes" = "twice";
"Columna A" = "twice";
)";

// A main window that exercises every kind of text the localizer knows.
struct Interface {
    // The window is the sole owner: the pointers below reach widgets that end up as its
    // descendants through parents, layout, tabs or menus, and they die with it.
    QMainWindow window;
    QDockWidget* dock;
    QMenu* file;
    QAction* quit;
    QMenu* recent;
    QAction* clear;
    QAction* connect;
    QTabWidget* tabs;
    QGroupBox* options;
    QCheckBox* remember;
    QLabel* name;
    QLineEdit* nameEdit;
    QPushButton* save;
    QComboBox* choice;
    QComboBox* editableChoice;
    QTableWidget* table;
    QLabel* advancedLabel;
    QLabel* percent;
    QToolButton* iconOnly;
    QSpinBox* spin;
    QLabel* untranslated;

    // Needs a running QApplication, which the suite's set-up creates before the first fixture
    // object and so before this constructor runs.
    Interface() {
        window.setWindowTitle("Preferences");
        dock = new QDockWidget("Log", &window);
        window.addDockWidget(Qt::BottomDockWidgetArea, dock);
        file = window.menuBar()->addMenu("File");
        recent = file->addMenu("Recent");
        clear = recent->addAction("Clear");
        quit = file->addAction("Quit");
        connect = window.addToolBar("Tools")->addAction("Connect");

        tabs = new QTabWidget;
        window.setCentralWidget(tabs);
        auto* general = new QWidget;
        auto* layout = new QVBoxLayout(general);
        options = new QGroupBox("Options");
        remember = new QCheckBox("Remember me", options);
        name = new QLabel("Name:");
        nameEdit = new QLineEdit;
        nameEdit->setPlaceholderText("Enter your name");
        save = new QPushButton("Save");
        save->setToolTip("Saves the profile");
        choice = new QComboBox;
        choice->addItems({"First", "Second"});
        editableChoice = new QComboBox;
        editableChoice->setEditable(true);
        // Same text as the first entry of the list above; it is translated there and kept here
        // because this combo box is editable.
        editableChoice->addItem("First");
        table = new QTableWidget(1, 3);
        table->setHorizontalHeaderItem(0, new QTableWidgetItem("Column A"));  // the others stay unnamed
        percent = new QLabel("Used %");
        iconOnly = new QToolButton;
        iconOnly->setText("Icon");
        iconOnly->setIcon(QIcon(QPixmap(8, 8)));
        iconOnly->setToolButtonStyle(Qt::ToolButtonIconOnly);
        spin = new QSpinBox;
        spin->setValue(5);
        untranslated = new QLabel("Not in the table");
        for (QWidget* w :
             std::initializer_list<QWidget*>{options, name, nameEdit, save, choice, editableChoice, table,
                                             percent, iconOnly, spin, untranslated}) {
            layout->addWidget(w);
        }
        tabs->addTab(general, "General");
        advancedLabel = new QLabel("Advanced page");
        tabs->addTab(advancedLabel, "Advanced");
    }
};

class InterfaceLocalizerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv for as long as it lives, so they are
        // static; the test for qApp lets another suite in the same process have created it first.
        static int argc = 1;
        static char name[] = "localization_test";
        static char* argv[] = {name, nullptr};
        if (!qApp) new QApplication(argc, argv);
    }
    void SetUp() override { ASSERT_TRUE(resources.isValid()); }
    pn::StringsTables tables(QStringList languages = {}) { return {resources.path(), languages}; }

    QTemporaryDir resources;
    Interface ui;
};

TEST_F(InterfaceLocalizerTest, TranslatesEveryKindOfTextOnce) {
    writeTable(resources.path(), "Preferences", kSpanish);
    ASSERT_TRUE(pn::localizeInterface(&ui.window, "Preferences", tables()));

    const struct {
        QString actual;
        const char* expected;
    } texts[] = {
        {ui.window.windowTitle(), "Preferencias"},
        {ui.dock->windowTitle(), "Registro"},
        {ui.file->title(), "Archivo"},
        {ui.recent->title(), "Recientes"},
        {ui.clear->text(), "Borrar"},
        {ui.quit->text(), "Salir"},
        {ui.connect->text(), "Conectar"},
        {ui.tabs->tabText(0), "Generales"},
        {ui.tabs->tabText(1), "Avanzado"},
        {ui.options->title(), "Opciones"},
        {ui.remember->text(), "Recordarme"},  // window > tab > group box > check box
        {ui.name->text(), "Nombre:"},
        {ui.nameEdit->placeholderText(), "Escriba su nombre"},
        {ui.save->text(), "Guardar"},
        {ui.save->toolTip(), "<qt>Guarda el perfil</qt>"},  // a tooltip shows as written
        {ui.choice->itemText(0), "Primero"},
        {ui.choice->itemText(1), "Second"},
        {ui.table->horizontalHeaderItem(0)->text(), "Columna A"},
        {ui.advancedLabel->text(), "Página avanzada"},
        {ui.percent->text(), "Usado %"},
        {ui.untranslated->text(), "Not in the table"},
    };
    for (const auto& t : texts) EXPECT_EQ(t.actual, QString::fromUtf8(t.expected));
}

// Each text compared here has an entry in the table, so an unchanged one shows that the localizer
// passed it over and not that the key was absent.
TEST_F(InterfaceLocalizerTest, LeavesIconsValuesAndUnnamedColumnsAlone) {
    writeTable(resources.path(), "Preferences", kSpanish);
    ASSERT_TRUE(pn::localizeInterface(&ui.window, "Preferences", tables()));
    EXPECT_EQ(ui.iconOnly->text(), "Icon");
    EXPECT_EQ(ui.spin->value(), 5);
    EXPECT_EQ(ui.spin->text(), "5");
    EXPECT_EQ(ui.table->horizontalHeaderItem(1), nullptr);
    // With no header item the model answers the section number counted from one, so column 1 gives
    // "2"; creating an item just to translate it would turn that into "dos".
    EXPECT_EQ(ui.table->model()->headerData(1, Qt::Horizontal).toString(), "2");
    EXPECT_EQ(ui.editableChoice->itemText(0), "First");
}

// The refused calls come first and share one window with the accepted call at the end, so a text
// changed too early would show. The English table holds the Spanish texts: if it were applied, the
// title would no longer be "Preferences".
TEST_F(InterfaceLocalizerTest, ExemptInterfacesKeepTheirTexts) {
    writeTable(resources.path(), "NetworkProfiles", kSpanish);
    writeTable(resources.path(), "en.lproj/Preferences", kSpanish);
    writeTable(resources.path(), "es.lproj/Preferences", kSpanish);
    const struct {
        const char* interface;
        QStringList languages;
    } cases[] = {
        {"NetworkProfiles", {}},     // always left as built
        {"Preferences", {"en-US"}},  // the English table: the interface is already English
        {"Missing", {"es"}},         // no table at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interface);
        const int before = pn::localizedInterfaceCount();
        EXPECT_FALSE(pn::localizeInterface(&ui.window, c.interface, tables(c.languages)));
        EXPECT_EQ(pn::localizedInterfaceCount(), before);
        EXPECT_EQ(ui.window.windowTitle(), "Preferences");
        EXPECT_EQ(ui.save->text(), "Save");
    }
    const int before = pn::localizedInterfaceCount();
    // The region is dropped in the search: "es-ES" finds the table in es.lproj.
    EXPECT_TRUE(pn::localizeInterface(&ui.window, "Preferences", tables({"es-ES"})));
    EXPECT_EQ(pn::localizedInterfaceCount(), before + 1);
    EXPECT_EQ(ui.save->text(), "Guardar");
}

// The list form takes roots without a common parent, here a button and an action, which is no
// widget; both live on the stack and the list merely points at them.
TEST_F(InterfaceLocalizerTest, TranslatesEveryTopLevelObjectGiven) {
    writeTable(resources.path(), "Dialog", R"("Save" = "Guardar"; "Quit" = "Salir";)");
    QPushButton button("Save");
    QAction action("Quit");
    ASSERT_TRUE(pn::localizeInterface(QObjectList{&button, &action}, "Dialog", tables()));
    EXPECT_EQ(button.text(), "Guardar");
    EXPECT_EQ(action.text(), "Salir");
}

}  // namespace
