#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/layercheck/RichTextSinks.h"

namespace {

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
    for (const Case& c : cases) EXPECT_EQ(!faultLines(c.code).empty(), c.fault) << c.code;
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
    EXPECT_FALSE(layercheck::isCheckedForRichTextSinks("tests/PultaroApp/widgets/PlainTextTest.cpp"));
    EXPECT_FALSE(layercheck::isCheckedForRichTextSinks("tools/uishot/DockShots.cpp"));
    EXPECT_FALSE(layercheck::isCheckedForRichTextSinks("PultaroApp/widgets/text/README.md"));
}

}  // namespace
