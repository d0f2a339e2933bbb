// Text from outside shown through the kit's plain forms: labels, message
// boxes and tooltips show its characters and never read it as rich text
// (which would load <img src=...> from the local file system).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <cstdlib>
#include <memory>

#include "PultaroApp/widgets/text/PlainText.h"
#include "WidgetTestSupport.h"

namespace {

const QString kHostile[] = {
    QStringLiteral("<img src=/dev/zero>"),
    QStringLiteral("Modem <b>bold</b> & co"),
    QStringLiteral("<a href=file:///etc/passwd>open</a>"),
    QStringLiteral("<qt>two\nlines</qt>"),
};

// What a rich-text sink shows for a text it takes as rich text.
QString shownAsRich(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

class PlainTextTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureApplication(); }
};

TEST_F(PlainTextTest, EveryFormShowsTheCharactersAsWritten) {
    for (const QString& text : kHostile) {
        SCOPED_TRACE(qPrintable(text));
        const std::unique_ptr<QLabel> label(pn::plainLabel(text));
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), text);

        const std::unique_ptr<QMessageBox> box(
            pn::plainMessageBox(QMessageBox::Warning, QStringLiteral("title"), text, text, nullptr));
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->informativeText(), text);
        const QList<QLabel*> labels = box->findChildren<QLabel*>();
        EXPECT_GE(labels.size(), 2);
        for (const QLabel* inBox : labels)
            EXPECT_EQ(inBox->textFormat(), Qt::PlainText) << qPrintable(inBox->objectName());

        // Tooltips have no plain switch: the escaped form is read as rich text
        // on purpose and shows the characters (line ends kept).
        const QString tip = pn::plainHtml(text);
        EXPECT_TRUE(Qt::mightBeRichText(tip));
        EXPECT_EQ(shownAsRich(tip), text);
    }
    EXPECT_EQ(pn::plainHtml(QString()), QString());  // no text, no tooltip
}

// A picture on disk stands in for /dev/zero: read as rich text, <img> would
// make the sink as tall as the picture.
TEST_F(PlainTextTest, NoSinkLoadsAPictureNamedInTheText) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("tall.png"));
    QImage tall(40, 600, QImage::Format_RGB32);
    tall.fill(Qt::red);
    ASSERT_TRUE(tall.save(picture));
    const QString text = QStringLiteral("<img src=\"%1\">").arg(picture);
    ASSERT_GE(QLabel(text).sizeHint().height(), 600);  // the fault this guards against

    const std::unique_ptr<QLabel> label(pn::plainLabel(text));
    EXPECT_LT(label->sizeHint().height(), 100);
    const std::unique_ptr<QMessageBox> box(
        pn::plainMessageBox(QMessageBox::Warning, QString(), text, text, nullptr));
    EXPECT_LT(box->sizeHint().height(), 400);
    QTextDocument tip;
    tip.setHtml(pn::plainHtml(text));
    EXPECT_LT(tip.size().height(), 100);
}

// The real file, in a child process that a timer ends: whatever goes wrong,
// it cannot hang or fill the machine.
TEST_F(PlainTextTest, DevZeroInEverySinkReturnsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(5);
            const QString text = QStringLiteral("<img src=/dev/zero>");
            QWidget window;
            auto* label = pn::plainLabel(text, &window);
            label->setToolTip(pn::plainHtml(text));
            window.show();
            std::unique_ptr<QMessageBox> box(
                pn::plainMessageBox(QMessageBox::Warning, text, text, text, &window));
            box->show();
            QToolTip::showText(QPoint(10, 10), label->toolTip(), label);
            QApplication::processEvents();
            (void)window.grab();
            (void)box->grab();
            std::_Exit(QToolTip::text() == label->toolTip() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
