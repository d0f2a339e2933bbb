// The import wizard offscreen over recording sources: the sources and their
// descriptions, the pages and their buttons, the progress, the result, the
// codes it ends with, and the operator's backup service closing it at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextBrowser>

#include "PultaroApp/sms/contactimport/PNFerrowContactImporter.h"
#include "PultaroApp/sms/contactimport/ui/PNContactImportWizard.h"

namespace pn::sms {
namespace {

// Stands in for the translations: the bracketed key shows in the widgets, so a test can tell which
// text was asked for.
QString keyAsText(const QString& key) { return u'[' + key + u']'; }

// A source that records the imports asked of it and ends when told to.
class RecordingSource final : public PNContactImporterProtocol {
  public:
    RecordingSource(QString name, QString description)
        : name_(std::move(name)), description_(std::move(description)) {}
    QString sourceName() const override { return name_; }
    QString sourceDescription() const override { return description_; }
    // Keeps the delegate's address so that a test can report progress and the result later, when
    // it chooses. With endAtOnce the result is reported before this call returns.
    void importWithModalDelegate(PNContactImportDelegate& delegate) override {
        ++imports;
        delegate_ = &delegate;
        if (endAtOnce) delegate.importEndedWithResult(kContactImportNoSource, QStringLiteral("no modem"));
    }
    // Null until an import starts, so a test must press the next button before using it. The
    // source does not own it.
    PNContactImportDelegate* delegate_ = nullptr;
    int imports = 0;
    bool endAtOnce = false;

  private:
    QString name_;
    QString description_;
};

class ContactImportWizardTest : public ::testing::Test {
  protected:
    // QApplication keeps references to argc and argv for its whole life, so they are static and
    // not locals. Qt allows one application object per process, hence the check for an existing
    // one.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "contact_import_wizard_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
};

// Opens a wizard over one or two sources and finds its widgets by object name. The SIM source
// comes last: row 1 behind the backup service, or row 0 and chosen from the start when it is
// alone.
struct WizardBench {
    explicit WizardBench(bool withFerrow) {
        std::vector<std::unique_ptr<PNContactImporterProtocol>> sources;
        if (withFerrow) sources.push_back(std::make_unique<PNFerrowContactImporter>(keyAsText));
        auto made =
            std::make_unique<RecordingSource>(QStringLiteral("SIM card"), QStringLiteral("Reads the SIM."));
        // The raw pointer is taken before ownership moves to the wizard. The source itself stays
        // where it is, so the pointer holds for as long as the wizard lives.
        sim = made.get();
        sources.push_back(std::move(made));
        wizard = std::make_unique<PNContactImportWizard>(std::move(sources), keyAsText, &parent);
        parent.show();
        // This must return with the wizard still open, or no test could go on to press its
        // buttons.
        wizard->run();
    }
    template <class T>
    T* child(const char* name) const {
        // Gives null when no child has that name and type, and the tests use the result directly,
        // so a renamed widget shows up as a crash.
        return wizard->findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QString shownTab() const { return child<QStackedWidget>("pagesTabView")->currentWidget()->objectName(); }

    // Declared before the wizard and so destroyed after it. The other way round, the parent would
    // delete its child first and the unique_ptr would delete it again.
    QWidget parent;
    RecordingSource* sim = nullptr;
    std::unique_ptr<PNContactImportWizard> wizard;
};

TEST_F(ContactImportWizardTest, OpensWindowModalOnTheSourcesWithTheFirstChosen) {
    WizardBench bench(true);
    PNContactImportWizard& wizard = *bench.wizard;
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.windowModality(), Qt::WindowModal);
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("[addressbook.contact.importer.title]"));
    EXPECT_EQ(bench.shownTab(), QStringLiteral("sourceSelection"));
    auto* table = bench.child<QTableWidget>("sourceSelectionTableView");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("[addressbook.ferrow.importer.name]"));
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("SIM card"));
    auto* description = bench.child<QTextBrowser>("sourceDescriptionTextView");
    EXPECT_TRUE(description->isReadOnly());
    EXPECT_EQ(description->toPlainText(), QStringLiteral("[addressbook.ferrow.importer.description]"));
    // Opening the wizard already chooses row 0, so the user can go on without touching the table.
    EXPECT_TRUE(bench.button("nextButton")->isEnabled());
    EXPECT_EQ(bench.button("nextButton")->text(),
              QStringLiteral("[addressbook.contact.importer.label.next.button]"));
    EXPECT_TRUE(bench.button("cancelButton")->isEnabled());
    EXPECT_TRUE(bench.button("previousButton")->isHidden());

    wizard.selectSource(1);
    EXPECT_EQ(wizard.selectedImporter(), bench.sim);
    EXPECT_EQ(description->toPlainText(), QStringLiteral("Reads the SIM."));
    // No row, or one past the end: no source, and the description stays.
    for (int row : {-1, 2}) {
        // With two sources the valid rows are 0 and 1, so -1 and 2 fall just outside on either
        // side. Both clear the choice made above.
        wizard.selectSource(row);
        EXPECT_EQ(wizard.selectedImporter(), nullptr) << row;
        EXPECT_EQ(description->toPlainText(), QStringLiteral("Reads the SIM.")) << row;
    }
    // Row 2 was the last one asked for, so no source is chosen here and the wizard must stay on
    // its first page.
    wizard.next();
    EXPECT_EQ(wizard.currentPage(), PNContactImportWizard::SourceSelection)
        << "nothing chosen, nothing started";
}

TEST_F(ContactImportWizardTest, ImportsThroughProgressToTheResultAndEndsWithOne) {
    WizardBench bench(false);
    PNContactImportWizard& wizard = *bench.wizard;
    QSignalSpy finished(&wizard, &QDialog::finished);
    bench.button("nextButton")->click();

    // The recording source has returned without reporting an end, so the wizard waits on the
    // progress page. Both buttons are off there: the import can be neither started twice nor
    // cancelled.
    EXPECT_EQ(bench.sim->imports, 1);
    EXPECT_EQ(bench.shownTab(), QStringLiteral("progress"));
    EXPECT_EQ(bench.child<QLabel>("progressMessage")->text(), QStringLiteral("SIM card"));
    auto* bar = bench.child<QProgressBar>("progressIndicator");
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(bench.button("nextButton")->isEnabled());
    EXPECT_FALSE(bench.button("cancelButton")->isEnabled());
    // The source reports a double and the bar holds an integer; 41.0 shows as 41.
    bench.sim->delegate_->setProgressTo(41.0);
    EXPECT_EQ(bar->value(), 41);

    // The result turns the next button into the one that ends the wizard. Cancel stays off,
    // because the import is already done.
    bench.sim->delegate_->importEndedWithResult(kContactImportSucceeded, QStringLiteral("Imported: 200."));
    EXPECT_EQ(bench.shownTab(), QStringLiteral("result"));
    EXPECT_EQ(bench.child<QTextBrowser>("resultTextview")->toPlainText(), QStringLiteral("Imported: 200."));
    EXPECT_TRUE(bench.button("nextButton")->isEnabled());
    EXPECT_EQ(bench.button("nextButton")->text(),
              QStringLiteral("[addressbook.contact.importer.label.end.button]"));
    EXPECT_FALSE(bench.button("cancelButton")->isEnabled());

    bench.button("nextButton")->click();
    // Asserted, not just expected, because the line below reads the first signal and there must be
    // one.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].toInt(), 1);
    EXPECT_FALSE(wizard.isVisible());
}

TEST_F(ContactImportWizardTest, AnImportThatEndsAtOnceShowsItsMessage) {
    WizardBench bench(false);
    // Set after the wizard has opened but still in time, since the source is first called by
    // next().
    bench.sim->endAtOnce = true;
    bench.wizard->next();
    // The result arrives while next() is still running, so the wizard must not switch to the
    // progress page after calling the source, or the message would be hidden.
    EXPECT_EQ(bench.wizard->currentPage(), PNContactImportWizard::Result);
    EXPECT_EQ(bench.child<QTextBrowser>("resultTextview")->toPlainText(), QStringLiteral("no modem"));
}

TEST_F(ContactImportWizardTest, CancelAndClosingEndWithZero) {
    // Each way out gets a new bench, since the first one ends its wizard. Exactly one finished
    // signal is expected in both cases, with code 0.
    for (bool close : {false, true}) {
        WizardBench bench(false);
        QSignalSpy finished(bench.wizard.get(), &QDialog::finished);
        if (close)
            bench.wizard->close();
        else
            bench.button("cancelButton")->click();
        ASSERT_EQ(finished.size(), 1) << close;
        EXPECT_EQ(finished[0][0].toInt(), 0) << close;
        EXPECT_EQ(bench.sim->imports, 0);
    }
}

TEST_F(ContactImportWizardTest, TheBackupServiceClosesAtOnceAndHandsTheRequestBack) {
    // The backup service sits on row 0 and is chosen on opening, so the next button acts on it
    // without a selection.
    WizardBench bench(true);
    QSignalSpy finished(bench.wizard.get(), &QDialog::finished);
    // Both spies are attached before the click, because the wizard closes and sends its request
    // during it.
    QSignalSpy sync(bench.wizard.get(), &PNContactImportWizard::syncFerrowRequested);
    bench.button("nextButton")->click();
    ASSERT_EQ(finished.size(), 1);
    // A code of its own lets the caller tell this ending from a cancel, 0, and from a finished
    // import, 1.
    EXPECT_EQ(finished[0][0].toInt(), PNContactImportWizard::kHandBackResult);
    EXPECT_EQ(sync.size(), 1);
    EXPECT_EQ(bench.sim->imports, 0) << "nothing is imported";
    EXPECT_FALSE(bench.wizard->isVisible());
}

}  // namespace
}  // namespace pn::sms
