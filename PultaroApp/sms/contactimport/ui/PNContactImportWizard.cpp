/*
 * Drives a three-page import dialog as a small state machine: currentPage_ holds the state, and
 * next() decides what follows from it. The chosen source gets the dialog itself as its delegate,
 * reports through setProgressTo(), and finishes through importEndedWithResult(), which turns to
 * the result page by way of next(). The table's rows, sources_ and selectedImporter() share one
 * index, and the stack's page indexes match the Page values. The dialog owns the sources, so the
 * pointers handed out are valid only while it lives.
 */
#include "PultaroApp/sms/contactimport/ui/PNContactImportWizard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "PultaroApp/widgets/text/PlainText.h"

namespace pn::sms {

namespace {

QTextBrowser* readOnlyText(const QString& name, QWidget* parent) {
    auto* view = new QTextBrowser(parent);
    view->setObjectName(name);
    view->setReadOnly(true);
    // A click on a link must not make the view navigate away from the text it was given.
    view->setOpenLinks(false);
    // The text keeps a small margin from the frame.
    view->document()->setDocumentMargin(5.0);
    return view;
}

}  // namespace

PNContactImportWizard::PNContactImportWizard(std::vector<std::unique_ptr<PNContactImporterProtocol>> sources,
                                             const std::function<QString(const QString&)>& localize,
                                             QWidget* parent)
    : QDialog(parent), sources_(std::move(sources)), localize_(localize) {
    setObjectName(QStringLiteral("sourceSelectionWindow"));
    setWindowTitle(localize_(QStringLiteral("addressbook.contact.importer.title")));

    pagesTabView_ = new QStackedWidget(this);
    pagesTabView_->setObjectName(QStringLiteral("pagesTabView"));

    // Page 0: the sources and the chosen one's description.
    auto* sourcePage = new QWidget(pagesTabView_);
    sourcePage->setObjectName(QStringLiteral("sourceSelection"));
    auto* chooseLabel =
        pn::plainLabel(localize_(QStringLiteral("addressbook.contact.importer.label.choose")), sourcePage);
    chooseLabel->setWordWrap(true);
    sourceSelectionTableView_ = new QTableWidget(0, 1, sourcePage);
    sourceSelectionTableView_->setObjectName(QStringLiteral("sourceSelectionTableView"));
    sourceSelectionTableView_->horizontalHeader()->hide();
    sourceSelectionTableView_->horizontalHeader()->setStretchLastSection(true);
    sourceSelectionTableView_->verticalHeader()->hide();
    sourceSelectionTableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sourceSelectionTableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    sourceSelectionTableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sourceSelectionTableView_->setShowGrid(false);
    // Row n stands for sources_[n]; selectedImporter() maps back by that number, so sorting or
    // filtering the table would pick the wrong source.
    sourceSelectionTableView_->setRowCount(int(sources_.size()));
    for (std::size_t row = 0; row < sources_.size(); ++row)
        sourceSelectionTableView_->setItem(int(row), 0, new QTableWidgetItem(sources_[row]->sourceName()));
    sourceDescriptionTextView_ = readOnlyText(QStringLiteral("sourceDescriptionTextView"), sourcePage);
    auto* sourceLayout = new QVBoxLayout(sourcePage);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    sourceLayout->addWidget(chooseLabel);
    sourceLayout->addWidget(sourceSelectionTableView_, 1);
    sourceLayout->addWidget(sourceDescriptionTextView_, 2);
    // Connected before the first selection at the end of the constructor, so that selection
    // already fills in the description.
    connect(sourceSelectionTableView_, &QTableWidget::itemSelectionChanged, this,
            &PNContactImportWizard::sourceSelectionChanged);

    // Page 1: the source being read and how far it is.
    auto* progressPage = new QWidget(pagesTabView_);
    progressPage->setObjectName(QStringLiteral("progress"));
    progressMessage_ = pn::plainLabel(progressPage);
    progressMessage_->setObjectName(QStringLiteral("progressMessage"));
    progressMessage_->setTextFormat(Qt::PlainText);
    progressIndicator_ = new QProgressBar(progressPage);
    progressIndicator_->setObjectName(QStringLiteral("progressIndicator"));
    progressIndicator_->setRange(0, 100);
    progressIndicator_->setTextVisible(false);
    auto* progressLayout = new QVBoxLayout(progressPage);
    progressLayout->addStretch(1);
    progressLayout->addWidget(progressMessage_);
    progressLayout->addWidget(progressIndicator_);
    progressLayout->addStretch(1);

    // Page 2: what the import did.
    auto* resultPage = new QWidget(pagesTabView_);
    resultPage->setObjectName(QStringLiteral("result"));
    resultTextview_ = readOnlyText(QStringLiteral("resultTextview"), resultPage);
    auto* resultLayout = new QVBoxLayout(resultPage);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->addWidget(resultTextview_);

    // The order of these three calls gives the pages the indexes 0, 1 and 2, which
    // setCurrentIndex() is later given as Page values; a new page needs its place in both.
    pagesTabView_->addWidget(sourcePage);
    pagesTabView_->addWidget(progressPage);
    pagesTabView_->addWidget(resultPage);

    previousButton_ = new QPushButton(
        localize_(QStringLiteral("addressbook.contact.importer.label.previous.button")), this);
    previousButton_->setObjectName(QStringLiteral("previousButton"));
    cancelButton_ = new QPushButton(localize_(QStringLiteral("button.label.cancel")), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    nextButton_ =
        new QPushButton(localize_(QStringLiteral("addressbook.contact.importer.label.next.button")), this);
    nextButton_->setObjectName(QStringLiteral("nextButton"));
    nextButton_->setDefault(true);
    connect(cancelButton_, &QPushButton::clicked, this, &PNContactImportWizard::cancel);
    connect(nextButton_, &QPushButton::clicked, this, &PNContactImportWizard::next);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previousButton_);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(nextButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pagesTabView_, 1);
    layout->addLayout(buttons);
    resize(460, 340);

    // Without sources no row is selected, and next() then stays on the source page.
    if (!sources_.empty()) selectSource(0);
    showSourceSelectionPage();
}

PNContactImportWizard::~PNContactImportWizard() = default;

// Restores the button text that showResultPage() changed, so a dialog that has already finished
// can be run again. open() returns at once; the outcome arrives with QDialog's finished signal.
void PNContactImportWizard::run() {
    nextButton_->setText(localize_(QStringLiteral("addressbook.contact.importer.label.next.button")));
    showSourceSelectionPage();
    setWindowModality(Qt::WindowModal);
    open();
}

// Single selection in a one-column table gives at most one item, so the front one tells the row.
// The pointer stays owned by sources_.
PNContactImporterProtocol* PNContactImportWizard::selectedImporter() const {
    const QList<QTableWidgetItem*> selected = sourceSelectionTableView_->selectedItems();
    if (selected.isEmpty()) return nullptr;
    const int row = selected.front()->row();
    return row >= 0 && std::size_t(row) < sources_.size() ? sources_[std::size_t(row)].get() : nullptr;
}

// A row outside the table, such as -1, clears the selection instead of leaving the former source
// chosen.
void PNContactImportWizard::selectSource(int row) {
    if (row < 0 || row >= sourceSelectionTableView_->rowCount()) {
        sourceSelectionTableView_->clearSelection();
        return;
    }
    sourceSelectionTableView_->selectRow(row);
}

void PNContactImportWizard::sourceSelectionChanged() {
    // With no row chosen the description stays as it was.
    if (const PNContactImporterProtocol* source = selectedImporter())
        sourceDescriptionTextView_->setPlainText(source->sourceDescription());
}

// Serves both the button and importEndedWithResult(). On the source page the step may not happen,
// since showProgressPage() returns early when no source is chosen or the source hands the request
// back.
void PNContactImportWizard::next() {
    switch (currentPage_) {
        case SourceSelection:
            showProgressPage();
            break;
        case Progress:
            showResultPage();
            break;
        default:
            done(1);
            break;
    }
}

void PNContactImportWizard::cancel() { done(0); }

void PNContactImportWizard::showSourceSelectionPage() {
    currentPage_ = SourceSelection;
    nextButton_->setEnabled(true);
    cancelButton_->setEnabled(true);
    previousButton_->setEnabled(false);
    previousButton_->hide();
    pagesTabView_->setCurrentIndex(SourceSelection);
}

void PNContactImportWizard::showProgressPage() {
    PNContactImporterProtocol* source = selectedImporter();
    if (source == nullptr) return;  // nothing chosen: stay on the sources
    if (source->handsBackToContactsWindow()) {
        // The dialog is closed before the signal goes out, so its window modality no longer blocks
        // the parent when the receiver starts its work. No import is started and currentPage_
        // stays on the sources.
        done(kHandBackResult);
        emit syncFerrowRequested();
        return;
    }
    // While the import runs neither button may act: a click on Next would reach the result page
    // before there is a result.
    nextButton_->setEnabled(false);
    cancelButton_->setEnabled(false);
    previousButton_->hide();
    // State, text and bar are all set before the import starts, because a source may report from
    // inside importWithModalDelegate(). If it ended there with currentPage_ still at
    // SourceSelection, importEndedWithResult() would not turn the page.
    currentPage_ = Progress;
    progressMessage_->setText(source->sourceName());
    progressIndicator_->setValue(0);
    pagesTabView_->setCurrentIndex(Progress);
    source->importWithModalDelegate(*this);
}

// The import is over, so only the relabelled Next button remains enabled; its next click takes the
// default branch of next() and closes with 1.
void PNContactImportWizard::showResultPage() {
    currentPage_ = Result;
    nextButton_->setText(localize_(QStringLiteral("addressbook.contact.importer.label.end.button")));
    nextButton_->setEnabled(true);
    cancelButton_->setEnabled(false);
    pagesTabView_->setCurrentIndex(Result);
}

void PNContactImportWizard::setProgressTo(double percent) {
    // Rounded first, then held to the bar's range: 41.5 shows as 42, -3 as 0 and 140 as 100.
    progressIndicator_->setValue(qBound(0, qRound(percent), 100));
}

// The numeric result is ignored; only the message reaches the user, as plain text, so markup in it
// is shown literally. The page check keeps a repeated report from doing harm: on the result page
// next() would close the dialog, on the source page it would start an import. Such a report only
// replaces the text.
void PNContactImportWizard::importEndedWithResult(int, const QString& message) {
    resultTextview_->setPlainText(message);
    if (currentPage_ == Progress) next();
}

}  // namespace pn::sms
