#pragma once
// The SIM phonebook of the current modem as an import source. The import
// prepares the modem (SIM phonebook, UCS2), asks the phonebook's index range,
// then reads it in batches of 51 indexes, one a second, and adds each
// batch's people to the address book as soon as it is read, leaving out
// those the book already holds. So a modem removed halfway leaves the people
// read until then in the book, and the wizard hears why the import stopped,
// and which entries had no name that could be read (they come in with their
// number only).
//
// Runs on the main thread; each batch waits for the modem's answer.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "PultaroApp/sms/contactimport/PNContactImporterProtocol.h"
#include "PultaroApp/sms/contactimport/SimCandidates.h"
#include "PultaroApp/sms/contactimport/SimImportBatches.h"
#include "platform/scheduler/Scheduler.h"

class KVWWANDevice;

namespace platform {
class AddressBook;
}

namespace pn::sms {

class PhoneDisplayNames;

class PNSIMContactImporter final : public PNContactImporterProtocol {
  public:
    static constexpr platform::Duration kBatchInterval{1000};

    struct Services {
        platform::Scheduler& scheduler;
        platform::AddressBook& book;
        const PhoneDisplayNames& phones;
        // The current modem, or null.
        std::function<std::shared_ptr<KVWWANDevice>()> currentModem;
        std::function<QString(const QString&)> localize;
    };

    explicit PNSIMContactImporter(Services services);
    ~PNSIMContactImporter() override;
    PNSIMContactImporter(const PNSIMContactImporter&) = delete;
    PNSIMContactImporter& operator=(const PNSIMContactImporter&) = delete;

    QString sourceName() const override;
    QString sourceDescription() const override;
    // Ends at once (no timer) when there is no modem, it can't be prepared or
    // its range can't be read, and with "nothing to import" for an empty
    // phonebook; otherwise the first batch is read one interval later. An
    // import whose every batch the modem refused ends as without a source.
    void importWithModalDelegate(PNContactImportDelegate& delegate) override;

    bool isImporting() const { return timer_ != 0; }
    int skippedCount() const { return skipped_; }

  private:
    // One tick of the timer: the next batch.
    void doImport();
    // Adds the answer's people the book does not hold yet; false when the
    // book refused one.
    bool importAnswer(const QString& answer);
    // Stops the timer, gives the modem its character set back and tells the
    // delegate, with the entries read whose name could not be read.
    void finish(int result, const QString& message);
    QString withNamelessEntries(const QString& message) const;
    QString localized(const char* key) const;
    QString localizedCount(const char* key) const;

    Services services_;
    PNContactImportDelegate* delegate_ = nullptr;
    std::weak_ptr<KVWWANDevice> modem_;
    std::vector<SimImportBatch> batches_;
    std::size_t nextBatch_ = 0;
    platform::TimerId timer_ = 0;
    int imported_ = 0;
    int skipped_ = 0;
    int answered_ = 0;  // batches the modem answered
    // The entries without a readable name: the first few, and how many in all.
    std::vector<SimCandidate> nameless_;
    int namelessCount_ = 0;
};

}  // namespace pn::sms
