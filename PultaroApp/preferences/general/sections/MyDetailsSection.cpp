/*
 * Runs the two number fields and carries their contents to the SIM's record, the defaults and the
 * details file. In "gb" an edit is cleaned at once but stored only after a check: enterTab()
 * remembers the numbers, leaveTab() or saveMPNyMBN() compares the fields with them, and settle()
 * shows the error or stores and sends. Elsewhere a field is stored when its editing finishes,
 * without check or file. mustCheckModifications_ links these steps: it says whether leaving the
 * tab still needs a check.
 */
#include "PultaroApp/preferences/general/sections/MyDetailsSection.h"

#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "PultaroApp/expenses/KVExpensesManager.h"
#include "PultaroApp/preferences/general/sections/BillingRules.h"
#include "PultaroApp/preferences/general/sections/SectionDefaultsKeys.h"
#include "PultaroApp/regional/profiles/ApplicationSupportFolder.h"
#include "PultaroApp/services/news/UserDetailsUpload.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "platform/defaults/Defaults.h"

namespace pn::sections {

namespace {
// A shorter number from the SIM is ignored: "12" is dropped, "123" is taken.
constexpr qsizetype kShortestSimNumber = 3;

QString storedText(const platform::Defaults& defaults, const char* key) {
    return QString::fromStdString(defaults.string(key).value_or(""));
}
}  // namespace

// The record's numbers come before those in the defaults, which serve only when there is no
// record. Filling the fields with setText() does not emit textEdited, so it does not count as an
// edit.
MyDetailsSection::MyDetailsSection(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    buildView();
    const expenses::KVExpense* record = services_.expenses.actualexpense();
    rememberedBroadband_ = record ? record->mbn : storedText(services_.defaults, kBroadbandNumberKey);
    rememberedPhone_ = record ? record->mpn : storedText(services_.defaults, kPhoneNumberKey);
    broadbandField_->setText(rememberedBroadband_);
    phoneField_->setText(rememberedPhone_);
}

QString MyDetailsSection::tr_(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

void MyDetailsSection::buildView() {
    const RegionTexts texts = regionTexts(services_.region);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto& [key, name] : {std::pair{texts.introMyDetails, "introMyDetailsText"},
                                    std::pair{texts.introNumbers, "textIntroMBNyMPN"}}) {
        auto* label = pn::plainLabel(tr_(key), this);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* form = new QFormLayout;
    broadbandField_ = new QLineEdit(this);
    broadbandField_->setObjectName(QStringLiteral("mbnTextField"));
    broadbandField_->setToolTip(pn::plainHtml(tr_(QStringLiteral("window.general.preferences.mbn.tooltip"))));
    phoneField_ = new QLineEdit(this);
    phoneField_->setObjectName(QStringLiteral("mpnTextField"));
    phoneField_->setToolTip(pn::plainHtml(tr_(QStringLiteral("window.general.preferences.mpn.tooltip"))));
    form->addRow(tr_(QStringLiteral("window.general.preferences.mbn.label")), broadbandField_);
    form->addRow(tr_(QStringLiteral("window.general.preferences.mpn.label")), phoneField_);
    layout->addLayout(form);
    // textEdited follows the user's typing and not setText(), so the cleaned text numberEdited()
    // puts back does not call it again. Both handlers are connected in any region and test isUk()
    // themselves.
    for (QLineEdit* field : {broadbandField_, phoneField_}) {
        connect(field, &QLineEdit::textEdited, this, [this, field] { numberEdited(field); });
        connect(field, &QLineEdit::editingFinished, this, [this, field] { storeOutsideUk(field); });
    }
}

QString MyDetailsSection::detailsFilePath() const {
    const QString folder = services_.detailsFolder.isEmpty() ? pn::applicationSupportFolder() : services_.detailsFolder;
    return QDir(folder).filePath(QString::fromLatin1(pn::news::kUserDetailsFileName));
}

// In "gb" an edit asks for a new check, even after one has passed.
void MyDetailsSection::numberEdited(QLineEdit* field) {
    const QString text = field->text();
    QString cleaned;
    if (isUk()) {
        mustCheckModifications_ = true;
        cleaned = typedUkNumber(text);
    } else {
        cleaned = digitsOnly(text);
    }
    // Set only when cleaning changed something, as setText() moves the cursor to the end and would
    // disturb typing in the middle of a number.
    if (cleaned != text) field->setText(cleaned);
}

// Outside the United Kingdom the numbers are taken as they are left.
void MyDetailsSection::storeOutsideUk(QLineEdit* field) {
    if (isUk()) return;
    const bool broadband = field == broadbandField_;
    const QString number = field->text();
    if (broadband) {
        services_.expenses.setmbnValue(number);
    } else {
        services_.expenses.setmpnValue(number);
    }
    services_.defaults.set(broadband ? kBroadbandNumberKey : kPhoneNumberKey, number.toStdString());
}

// The order must match GivenDetails: all four are strings, so a swapped pair would still compile.
GivenDetails MyDetailsSection::given() const {
    return {broadbandField_->text(), phoneField_->text(), rememberedBroadband_, rememberedPhone_};
}

// Takes the numbers afresh from the record, which may have changed since the last visit, and
// leaves the fields alone. Without a record both are remembered as empty, so a valid number in the
// fields counts as changed.
void MyDetailsSection::enterTab() {
    if (!isUk()) return;
    const expenses::KVExpense* record = services_.expenses.actualexpense();
    rememberedBroadband_ = record ? record->mbn : QString();
    rememberedPhone_ = record ? record->mpn : QString();
    mustCheckModifications_ = true;
}

// The flag is cleared before the check and settle() sets it again on a refusal. Leaving twice
// without an edit or enterTab() between therefore checks once, unless the first check refused.
bool MyDetailsSection::leaveTab(bool prepaid) {
    if (!isUk() || !mustCheckModifications_) return true;
    mustCheckModifications_ = false;
    // A prepaid SIM has no phone number of its own: only its broadband number is stored.
    return settle(checkOnLeavingTab(given(), prepaid), prepaid);
}

// Checks whatever the flag says, so numbers already settled on leaving the tab are compared again;
// if they are unchanged, nothing is stored.
bool MyDetailsSection::saveMPNyMBN() {
    if (!isUk()) return true;
    mustCheckModifications_ = false;
    return settle(checkOnClosing(given()), false);
}

void MyDetailsSection::selectUserDetails(bool bringToFront) {
    if (!bringToFront) return;
    emit firstRunEnableRequested();
    services_.defaults.set(kDetailsBroughtToFrontKey, std::string("YES"));
}

// The error is shown before the verdict is acted on, because RefusedGoesOn shows one and still
// returns true. Only Refused returns false and holds the user back.
bool MyDetailsSection::settle(const DetailsCheck& check, bool broadbandOnly) {
    if (check.error != DetailsError::None) {
        const char* suggestion = check.error == DetailsError::PhoneNumber ? "window.mydetails.ok.nolongvalid.mpn"
                                                                          : "window.mydetails.ok.nolongvalid";
        emit detailsRefused(tr_(QStringLiteral("window.mydetails.ok.nolongvalid.title")),
                            tr_(QString::fromLatin1(suggestion)));
    }
    switch (check.verdict) {
        case DetailsVerdict::Refused:
            // Checked again at the next change of tab or closing.
            mustCheckModifications_ = true;
            return false;
        case DetailsVerdict::Store:
            store(broadbandField_->text(), broadbandOnly ? QString() : phoneField_->text());
            return true;
        case DetailsVerdict::Unchanged:
        case DetailsVerdict::RefusedGoesOn: return true;
    }
    // The switch names all four verdicts; this line serves a value outside them.
    return true;
}

// The remembered numbers follow what was stored, so that the next check finds them unchanged and
// does not send them twice.
void MyDetailsSection::store(const QString& broadband, const QString& phone) {
    services_.expenses.setmbnValue(broadband);
    services_.expenses.setmpnValue(phone);
    services_.defaults.set(kPhoneNumberKey, phone.toStdString());
    services_.defaults.set(kBroadbandNumberKey, broadband.toStdString());
    rememberedBroadband_ = broadband;
    rememberedPhone_ = phone;
    // What is sent is read back from the record after the two setters; without a record, two empty
    // texts are passed on.
    const expenses::KVExpense* record = services_.expenses.actualexpense();
    sendDetails(record ? record->mbn : QString(), record ? record->mpn : QString());
}

// Nothing is sent if the file could not be written, since the sender works from its path. Without
// a sender the written file stays.
void MyDetailsSection::sendDetails(const QString& broadband, const QString& phone) {
    const QString path = detailsFilePath();
    if (!pn::news::writeUserDetailsFile(path, broadband, phone)) return;
    if (services_.sender) services_.sender->sendDataToServerIfPossible(path, QUrl(services_.detailsAddress));
}

// Takes the number without cleaning or validating it. The remembered number is not touched, and
// setText() does not ask for a check as typing would.
void MyDetailsSection::setmsisdnfromsim(const QString& number) {
    if (number.size() < kShortestSimNumber) return;
    services_.defaults.set(kBroadbandNumberKey, number.toStdString());
    services_.expenses.setmbnValue(number);
    broadbandField_->setText(number);
}

}  // namespace pn::sections
