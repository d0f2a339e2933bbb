/*
 * Queries and changes all pass through book(), which looks up the plugin's entry point on the
 * first of them and afterwards answers from book_. With the entry found, the plugin's book is
 * built and its changes are emitted again as this object's own. Otherwise an
 * UnavailableAddressBook fills book_, so later calls neither look for the plugin nor report again.
 */
#include "platform/addressbook/AddressBookOnFirstUse.h"

#include "platform/addressbook/AddressBookPlugin.h"
#include "platform/plugins/PluginLibrary.h"

namespace platform {

namespace {

// Where the plugin cannot be loaded: empty, and refusing every change.
class UnavailableAddressBook final : public AddressBook {
  public:
    bool isAvailable() const override { return false; }
    std::vector<Person> people() const override { return {}; }
    std::vector<Person> search(const QString&) const override { return {}; }
    QString add(const Person&) override { return {}; }
    bool change(const Person&) override { return false; }
    bool remove(const QString&) override { return false; }
};

}  // namespace

AddressBookOnFirstUse::AddressBookOnFirstUse(Scheduler& scheduler, std::string pluginsFolder,
                                             ProblemHandler onProblem, QObject* parent)
    : AddressBook(parent),
      scheduler_(scheduler),
      pluginsFolder_(std::move(pluginsFolder)),
      onProblem_(std::move(onProblem)) {}

AddressBookOnFirstUse::~AddressBookOnFirstUse() = default;

AddressBook& AddressBookOnFirstUse::book() const {
    if (book_) return *book_;
    std::string problem;
    // The cast holds only while the entry has exactly this type, which the plugin's static_assert
    // checks when it is built.
    const auto open = reinterpret_cast<OpenAddressBookEntry>(
        pluginEntry(pluginsFolder_, kAddressBookPluginFile, kOpenAddressBookEntry, problem));
    auto* self = const_cast<AddressBookOnFirstUse*>(this);
    if (open != nullptr) {
        book_.reset(open(scheduler_, [self](const QStringList& ids) { emit self->changed(ids); }));
        // The unreachable book is kept all the same, as it may become available later.
        if (!book_->isAvailable() && onProblem_)
            onProblem_(QStringLiteral("the desktop's address book cannot be reached"));
    } else {
        book_ = std::make_unique<UnavailableAddressBook>();
        if (onProblem_) onProblem_(QString::fromStdString(problem));
    }
    return *book_;
}

}  // namespace platform
