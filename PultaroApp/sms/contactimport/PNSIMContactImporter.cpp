/*
 * Copies a SIM phonebook into the address book over a series of timer ticks.
 * importWithModalDelegate() resets the counts, prepares the modem and splits its index range into
 * batches; each tick, doImport() reads one batch and importAnswer() adds its people. Success,
 * failure and destruction midway all end in finish(), which clears the running state before it
 * reports. A nonzero timer_ marks an import under way, and the modem is held weakly so that the
 * import does not keep a removed device alive.
 */
#include "PultaroApp/sms/contactimport/PNSIMContactImporter.h"

#include <QStringList>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "logcore/LCLogMacros.h"
#include "platform/addressbook/AddressBook.h"

namespace pn::sms {

namespace {

const char* const kNoSource = "import.sim.contacts.error.no.source";
const char* const kModemRemoved = "import.sim.contacts.error.modem.removed";
const char* const kNothingToImport = "import.sim.contacts.nothing";
const char* const kImported = "import.sim.contats.ok";
const char* const kNotSaved = "import.sim.contats.error";
const char* const kNameless = "import.sim.contacts.nameless";
const char* const kNamelessEntry = "import.sim.contacts.nameless.entry";
const char* const kNamelessMore = "import.sim.contacts.nameless.more";

// The entries without a name listed one by one; past them, only their count
// (a phonebook may hold thousands).
constexpr std::size_t kNamelessListed = 20;

}  // namespace

PNSIMContactImporter::PNSIMContactImporter(Services services) : services_(std::move(services)) {}

PNSIMContactImporter::~PNSIMContactImporter() {
    // An import cut short still gives the modem its character set back.
    delegate_ = nullptr;
    // With the delegate cleared, finish() still cancels the timer, whose callback uses this
    // object, but reports to nobody.
    if (timer_ != 0) finish(kContactImportNoSource, {});
}

QString PNSIMContactImporter::sourceName() const { return localized("addressbook.sim.importer.name"); }

QString PNSIMContactImporter::sourceDescription() const {
    return localized("addressbook.sim.importer.description");
}

// Without a localize function the key itself serves as the text.
QString PNSIMContactImporter::localized(const char* key) const {
    return services_.localize ? services_.localize(QString::fromLatin1(key)) : QString::fromLatin1(key);
}

// Fills in the number of people added so far, so the text for a removed modem also tells how many
// were kept.
QString PNSIMContactImporter::localizedCount(const char* key) const {
    return fillLocalizedFormat(localized(key), {QString::number(imported_)});
}

void PNSIMContactImporter::importWithModalDelegate(PNContactImportDelegate& delegate) {
    if (timer_ != 0) return;  // one import at a time
    delegate_ = &delegate;
    imported_ = 0;
    skipped_ = 0;
    answered_ = 0;
    nameless_.clear();
    namelessCount_ = 0;
    const std::shared_ptr<KVWWANDevice> modem = services_.currentModem ? services_.currentModem() : nullptr;
    if (!modem) {
        LC_LOG_VERBOSE("No device abort");
        finish(kContactImportNoSource, localized(kNoSource));
        return;
    }
    // Set before the modem is prepared, so that finish() also calls endContactImport() on an open
    // modem when the preparation or the range query fails.
    modem_ = modem;
    if (!modem->initDeviceForContactImport()) {
        finish(kContactImportNoSource, localized(kNoSource));
        return;
    }
    const auto range = modem->getSIMContacts();
    if (!range || !range->contains(QStringLiteral("min")) || !range->contains(QStringLiteral("max"))) {
        finish(kContactImportNoSource, localized(kNoSource));
        return;
    }
    const int first = range->value(QStringLiteral("min")).toInt();
    const int last = range->value(QStringLiteral("max")).toInt();
    LC_LOG_VERBOSE("SIM phonebook range %d-%d", first, last);
    batches_ = simImportBatches(first, last);
    nextBatch_ = 0;
    if (batches_.empty()) {
        finish(kContactImportSucceeded, localized(kNothingToImport));
        return;
    }
    // Until here timer_ is 0, so the early endings above have no timer to cancel.
    timer_ = services_.scheduler.every(kBatchInterval, [this] { doImport(); });
}

void PNSIMContactImporter::doImport() {
    const std::shared_ptr<KVWWANDevice> modem = modem_.lock();
    const std::shared_ptr<KVWWANDevice> current = services_.currentModem ? services_.currentModem() : nullptr;
    // A different current modem counts as a removal too: the remaining indexes were taken from the
    // first one's phonebook.
    if (!modem || modem != current || !modem->isOpen()) {
        LC_LOG_INFO("SIM import: the modem went away after %d people", imported_);
        finish(kContactImportNoSource, localizedCount(kModemRemoved));
        return;
    }
    // The index moves on before the read, so a refused batch is not tried again. The reference is
    // valid only until finish() clears batches_, hence the return after each early finish().
    const SimImportBatch& batch = batches_[nextBatch_++];
    const std::optional<QString> answer = modem->getSIMContact(batch.first, batch.last);
    // No answer has two meanings: from a closed modem it ends the import, from an open one it is a
    // refusal and costs only this batch.
    if (!answer && !modem->isOpen()) {
        finish(kContactImportNoSource, localizedCount(kModemRemoved));
        return;
    }
    // An answer the modem refused adds nobody; the next batches still count.
    if (answer) {
        ++answered_;
        if (!importAnswer(*answer)) {
            finish(kContactImportNotSaved, localized(kNotSaved));
            return;
        }
    }
    if (delegate_) delegate_->setProgressTo(batch.progressPercent);
    if (nextBatch_ < batches_.size()) return;
    LC_LOG_VERBOSE("SIM Imported amount %d skiped %d", imported_, skipped_);
    // A phonebook the modem never answered for was not read at all.
    if (answered_ == 0) {
        finish(kContactImportNoSource, localized(kNoSource));
        return;
    }
    finish(kContactImportSucceeded, localizedCount(kImported));
}

bool PNSIMContactImporter::importAnswer(const QString& answer) {
    const QList<SimCandidate> candidates = simCandidates(answer);
    LC_LOG_VERBOSE("SIM Candidates amount %d", static_cast<int>(candidates.size()));
    // The book is read once per answer; the copy is kept up to date below.
    std::vector<platform::Person> people = services_.book.people();
    for (const SimCandidate& candidate : candidates) {
        // Counted before the duplicate check, so a nameless entry is reported even when the book
        // already holds it.
        if (candidate.name.isEmpty()) {
            if (nameless_.size() < kNamelessListed) nameless_.push_back(candidate);
            ++namelessCount_;
        }
        if (isAlreadyInBook(candidate, people, services_.phones)) {
            ++skipped_;
            continue;
        }
        platform::Person person = personOf(candidate);
        person.id = services_.book.add(person);
        // An empty id means the book refused the person. Those added earlier stay in the book.
        if (person.id.isEmpty()) return false;
        // Lets later entries of the same answer be checked against this one: of two that match
        // each other, the first is imported and the second skipped.
        people.push_back(person);
        ++imported_;
    }
    return true;
}

// The delegate is called last, when timer_ is already 0 and the batches are gone, so it may start
// another import from within the call. The counts and the nameless entries are left until the next
// import resets them.
void PNSIMContactImporter::finish(int result, const QString& message) {
    if (timer_ != 0) services_.scheduler.cancel(timer_);
    timer_ = 0;
    if (const std::shared_ptr<KVWWANDevice> modem = modem_.lock(); modem && modem->isOpen())
        modem->endContactImport();
    modem_.reset();
    batches_.clear();
    PNContactImportDelegate* delegate = delegate_;
    delegate_ = nullptr;
    if (delegate) delegate->importEndedWithResult(result, withNamelessEntries(message));
}

// Appends a blank line, a heading and one line per stored entry. With 25 nameless entries, 20 are
// listed and a last line gives the other 5 as a count.
QString PNSIMContactImporter::withNamelessEntries(const QString& message) const {
    if (namelessCount_ == 0) return message;
    QStringList lines{message, QString(), localized(kNameless)};
    for (const SimCandidate& entry : nameless_)
        lines << fillLocalizedFormat(localized(kNamelessEntry), {QString::number(entry.slot), entry.phone});
    if (namelessCount_ > int(nameless_.size()))
        lines << fillLocalizedFormat(localized(kNamelessMore),
                                     {QString::number(namelessCount_ - int(nameless_.size()))});
    return lines.join(u'\n');
}

}  // namespace pn::sms
