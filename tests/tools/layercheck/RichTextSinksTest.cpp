/*
 * Tests the check that refuses Qt widgets and calls which could show outside text as rich text.
 * Single snippets go through the sink check on their own, and the test looks at whether it reports
 * a fault. For classes derived from QLabel the order matters: the class definitions of a whole
 * tree are searched first, and the resulting set of class names is handed to the sink check of the
 * file that constructs one. The last test covers the reported lines and the choice of files.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/layercheck/RichTextSinks.h"

namespace {

// Keeps the lines in the order the check reports them and passes no set of label classes, so only
// the sinks the check knows by itself count here.
std::vector<int> faultLines(const std::string& text,
                            const std::string& file = "PultaroApp/shell/Window.cpp") {
    std::vector<int> lines;
    for (const layercheck::SinkFault& fault : layercheck::richTextSinkFaults(file, text))
        lines.push_back(fault.line);
    return lines;
}

TEST(RichTextSinkRule, RefusesEachSinkThatTakesTextOutsideThePlainForm) {
    struct Case {
        const char* code;
        bool fault;
    };
    // Naming a type is not a fault, making one is: a QLabel pointer or the QMessageBox::Warning
    // value passes, while a QLabel object or a call of QMessageBox::warning does not. Names match
    // whole, so setToolTips is left alone and "projectile" does not pass for "tile". For
    // Qt::ToolTipRole both == and != count, since after a != test that returns early the code
    // below it serves the tooltip too.
    const Case cases[] = {
        // Labels and message boxes come from the kit.
        {"auto* l = new QLabel(name, this);", true},
        {"auto* l = new QLabel;", true},
        {"QLabel title(name);", true},
        {"auto l = std::make_unique<QLabel>();", true},
        {"auto* l = pn::plainLabel(name, this);", false},
        {"QLabel* label = pn::plainLabel();", false},
        {"auto* b = new QMessageBox(parent);", true},
        {"QMessageBox box(QMessageBox::Warning, t, t, QMessageBox::NoButton, p);", true},
        {"QMessageBox::warning(parent, title, name);", true},
        {"box->setInformativeText(name);", true},
        {"auto* b = pn::plainMessageBox(QMessageBox::Warning, t, t, name, p);", false},
        {"box->setIcon(QMessageBox::Warning);", false},
        // Tooltips take the escaped form, or nothing.
        {"button->setToolTip(model);", true},
        {"button->setToolTip(tr_(QStringLiteral(\"dock.tip\")));", true},
        {"item->setToolTip(\n    row.value(kName).toString());", true},
        {"button->setToolTip(pn::plainHtml(model));", false},
        {"button->setToolTip(\n        plainHtml(model));", false},
        {"button->setToolTip(QString());", false},
        {"tabs->setTabToolTip(i, name);", true},
        {"tabs->setTabToolTip(i, pn::plainHtml(name));", false},
        {"QToolTip::showText(point, text, this);", true},
        {"QToolTip::showText(point, pn::plainHtml(text), this);", false},
        {"QToolTip::hideText();", false},
        {"banner->setToolTips(help, settings);", false},
        {"tile.setToolTip(trayToolTip(name, unread));", false},  // the tray's, shown by the desktop
        {"projectile.setToolTip(name);", true},
        // An item's tooltip goes through the escaped form in its own statement.
        {"if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return name;", true},
        {"if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};", true},
        {"item->setData(name, Qt::ToolTipRole);", true},
        {"if (role == Qt::ToolTipRole) return pn::plainHtml(name);", false},
        {"if (role == Qt::ToolTipRole)\n    return pn::plainHtml(name);", false},
        // Comments and literals are not code.
        {"// new QLabel(name) and setToolTip(name)", false},
        {"const char* t = \"QMessageBox box(x); Qt::ToolTipRole\";", false},
    };
    // Compares only whether there is a fault, not how many or where; lines are tested at the end
    // of the file.
    for (const Case& c : cases) EXPECT_EQ(!faultLines(c.code).empty(), c.fault) << c.code;
}

// A class deriving from QLabel is a label: made directly it reads rich text
// unless each constructor it defines makes it plain. The classes may be
// defined and constructed in different files, and derive through others.
TEST(RichTextSinkRule, ALabelSubclassIsALabelUnlessItsConstructorsMakeItPlain) {
    const std::string plainHeader =
        "class Elided : public QLabel {\n  public:\n    explicit Elided(QWidget* p = nullptr);\n};\n";
    // The brace of mode_{1} comes before that of the body, so a reader that took the first brace
    // for the body would miss the setTextFormat call.
    const std::string plainSource = "Elided::Elided(QWidget* p) : QLabel(p), mode_{1} {\n"
                                    "    setTextFormat(Qt::PlainText);\n}\n";
    // A class is judged as a whole, not by the constructor a call picks: "new Title" uses the
    // plain constructor and is still a fault, because the other one is not plain. Where no
    // constructor body is found, as with a bare declaration, inherited constructors or an empty
    // class, the label counts as rich. Loud shows that this carries on through a base class that
    // is itself a derived label.
    const struct {
        const char* what;
        std::vector<std::string> definitions;  // the other files of the tree
        const char* construction;
        bool fault;
    } cases[] = {
        {"plain in its one constructor", {plainHeader, plainSource}, "auto* l = new Elided(this);", false},
        {"constructors declared only", {plainHeader}, "auto* l = new Elided(this);", true},
        {"inherits QLabel's constructors",
         {"class Banner : public QLabel {\n    Q_OBJECT\n  public:\n    using QLabel::QLabel;\n};"},
         "auto* b = new Banner(name, this);", true},
        {"defined in its class, rich",
         {"struct Banner final : QLabel {\n  public:\n    Banner(QWidget* p) : QLabel(p) { setWordWrap(true); }\n};"},
         "Banner banner(this);", true},
        {"defined in its class, plain",
         {"struct Banner final : QLabel {\n  public:\n    Banner(QWidget* p) : QLabel(p) { "
          "setTextFormat(Qt::PlainText); }\n};"},
         "auto b = std::make_unique<Banner>(this);", false},
        {"one constructor of two plain",
         {"class Title : public ::QLabel {\n  public:\n    Title() { setTextFormat(Qt::PlainText); }\n"
          "    explicit Title(const QString& t) : QLabel(t) {}\n};"},
         "auto* t = new Title;", true},
        {"derived from a rich label", {"class Banner : public QLabel {};", "class Loud : public Banner {};"},
         "auto* l = new Loud;", true},
        {"a class of the same name that is no label", {"class Elided : public QWidget {};"},
         "auto* l = new Elided(this);", false},
    };
    for (const auto& c : cases) {
        std::vector<layercheck::CheckedSource> tree;
        // Every definition goes in under the same path, even the constructor body from
        // plainSource, so the declaration and the body have to be matched by class name and not by
        // file.
        for (const std::string& text : c.definitions) tree.push_back({"PultaroApp/widgets/Label.h", text});
        tree.push_back({"PultaroApp/shell/Window.cpp", c.construction});
        // Needs the complete tree: with plainHeader alone Elided counts as rich, and only the text
        // of plainSource takes it out of the set.
        const std::set<std::string> rich = layercheck::labelClassesNotPlain(tree);
        // The set is what makes "new Elided" or "new Loud" a fault, since these names mean nothing
        // to the check of a single file.
        EXPECT_EQ(!layercheck::richTextSinkFaults("PultaroApp/shell/Window.cpp", c.construction, rich).empty(), c.fault)
            << c.what;
    }
}

TEST(RichTextSinkRule, NamesTheLineOfEachFaultAndCoversTheApplicationOnly) {
    const std::string text =
        "void f() {\n"
        "    auto* a = new QLabel(name);\n"
        "    a->setToolTip(pn::plainHtml(name));\n"
        "    a->setToolTip(name);\n"
        "}\n";
    EXPECT_EQ(faultLines(text), (std::vector<int>{2, 4}));
    EXPECT_TRUE(layercheck::isCheckedForRichTextSinks("PultaroApp/sms/ui/PNAlert.cpp"));
    EXPECT_TRUE(layercheck::isCheckedForRichTextSinks("PultaroApp/shell/dock/ElidedLabel.h"));
    // The kit's maker of the plain forms, the tests and the tools are not covered.
    EXPECT_FALSE(layercheck::isCheckedForRichTextSinks("PultaroApp/widgets/text/PlainText.cpp"));
    // The path has to start with the application folder; here that folder is only a part further
    // in.
    EXPECT_FALSE(layercheck::isCheckedForRichTextSinks("tests/PultaroApp/widgets/PlainTextTest.cpp"));
    EXPECT_FALSE(layercheck::isCheckedForRichTextSinks("tools/uishot/DockShots.cpp"));
    // A file that is not C++ source is left out, even below the application folder.
    EXPECT_FALSE(layercheck::isCheckedForRichTextSinks("PultaroApp/widgets/text/README.md"));
}

}  // namespace
