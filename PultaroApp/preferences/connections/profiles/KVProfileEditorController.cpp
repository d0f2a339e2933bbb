/*
 * Runs one editing session at a time over a reusable sheet and its proxy panel. beginEditSheet()
 * records the profile and the callback in opening_, which marks the session as live; the buttons'
 * handlers work on the sheet's fields, and the ways out of a session meet in end(). Only
 * saveChanges() leaves new values in the profile, after the name check has passed. The proxy panel
 * is a step inside the session: accepting it keeps its values in the sheet, cancelling it puts
 * back the fields saved when it opened.
 */
#include "PultaroApp/preferences/connections/profiles/KVProfileEditorController.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/preferences/connections/profiles/ProfileEditorSheet.h"
#include "PultaroApp/preferences/connections/profiles/ProfileProxyPanel.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/KVProfilev2.h"
#include "PultaroApp/widgets/text/PlainText.h"

namespace {

bool isEditorSubzone(const QString& subzone, QLatin1StringView code) {
    return subzone.compare(code, Qt::CaseInsensitive) == 0;
}

void bringSheetToFront(QWidget* window) {
    if (!window) return;
    window->raise();
    window->activateWindow();
}

}  // namespace

KVProfileEditorController::KVProfileEditorController(Localize localize, QObject* parent)
    : QObject(parent), localize_(std::move(localize)) {
    // localize_ is called without a check everywhere else, and an empty std::function would throw
    // there.
    if (!localize_) {
        localize_ = [](const QString& key) { return pn::StringsTables::shared().localizedString(key); };
    }
}

// The sheet may already be gone with its parent window; the QPointer is null then, and deleting
// null does nothing. The session's callback is not called from here.
KVProfileEditorController::~KVProfileEditorController() { delete sheet_.data(); }

void KVProfileEditorController::beginEditSheet(
    KVProfilev2* profile, QWidget* window, KVProfileManager* manager, const KVProfileContext& context,
    bool isNew, std::function<void(int returnCode, KVProfilev2* edited)> ended) {
    // One sheet at a time: an earlier one still open is cancelled.
    end(0);
    if (!profile) {
        // The caller still gets its callback, with code 0 and no profile, so it need not treat a
        // null profile as a separate case.
        if (ended) ended(0, nullptr);
        return;
    }
    // Null when the profile has no sub-profile for this context: the sheet then starts with
    // default fields, and one is added only on saving, so a cancelled session leaves no empty
    // sub-profile behind.
    KVSubProfilev2* subProfile = profile->subProfileForContext(context);
    opening_ = Opening{profile, subProfile, manager, std::move(ended)};

    pn::ProfileEditorSheet* sheet = sheetOn(window);
    sheet->setWindowTitle(title(isNew));
    sheet->setApnCaption(localize_(isEditorSubzone(subzone_, QLatin1StringView("gb"))
                                       ? QStringLiteral("window.text.profiles.apnaddress")
                                       : QStringLiteral("profile.editor.apn")));
    // Every field is filled from this profile, none kept from an earlier opening.
    sheet->load(profile->name(), subProfile ? subProfile->fields() : KVSubProfileFields{});
    sheet->open();
}

pn::ProfileEditorSheet* KVProfileEditorController::sheetOn(QWidget* window) {
    // Also true after the earlier sheet was destroyed elsewhere, since the QPointer clears itself;
    // a new sheet is then built and connected.
    if (!sheet_) {
        sheet_ = new pn::ProfileEditorSheet(localize_, window);
        connect(sheet_, &pn::ProfileEditorSheet::saveRequested, this,
                &KVProfileEditorController::saveChanges);
        connect(sheet_, &pn::ProfileEditorSheet::discardRequested, this,
                &KVProfileEditorController::dicardChanges);
        connect(sheet_, &pn::ProfileEditorSheet::proxyOptionsRequested, this,
                &KVProfileEditorController::openProxyOptions);
    } else if (sheet_->parentWidget() != window) {
        // The flags are passed along because setParent() with a parent alone clears the window
        // type, which would turn the sheet into a plain child widget of the window.
        sheet_->setParent(window, sheet_->windowFlags());
    }
    sheet_->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    return sheet_;
}

QString KVProfileEditorController::title(bool isNew) const {
    if (!isNew) return localize_(QStringLiteral("window.edit.connection.title"));
    const bool ukOrDe = isEditorSubzone(subzone_, QLatin1StringView("gb")) ||
                        isEditorSubzone(subzone_, QLatin1StringView("de"));
    return localize_(ukOrDe ? QStringLiteral("window.new.connection.title.uk.de")
                            : QStringLiteral("window.new.connection.title"));
}

// A failed check returns before the first write, so the profile is untouched and the sheet stays
// open with what was typed. The fields are written before end(1), as the callback it runs reads
// the edited profile.
void KVProfileEditorController::saveChanges() {
    if (!opening_ || !sheet_) return;
    if (!validateOrPresent()) return;
    KVProfilev2* profile = opening_->profile;
    if (profile->name() != sheet_->name()) profile->setName(sheet_->name());
    KVSubProfilev2* subProfile = opening_->subProfile ? opening_->subProfile : profile->addEmptySubProfile();
    subProfile->setFields(sheet_->fields());
    end(1);
}

void KVProfileEditorController::dicardChanges() { end(0); }

std::optional<Error> KVProfileEditorController::validateProfile() const {
    if (!opening_ || !sheet_) return std::nullopt;
    // A profile without a name can't be found by it again: nothing is written.
    if (sheet_->name().trimmed().isEmpty())
        return Error{Error::kKOVAErrorDomain,
                     kNoNameErrorCode,
                     {{Error::kLocalizedDescriptionKey, localize_(QStringLiteral("warning.new.connection.noname.title"))},
                      {Error::kLocalizedRecoverySuggestionKey,
                       localize_(QStringLiteral("warning.new.connection.noname.description"))}}};
    if (!opening_->manager) return std::nullopt;
    // The manager judges a profile by its name: it is given the typed name
    // for the moment of the question, unseen by anyone observing it.
    KVProfilev2& profile = *opening_->profile;
    // Covers both renames, the one to the typed name and the one back. The blocker must outlive
    // the second, or observers would see a name that was never saved.
    const QSignalBlocker quiet(&profile);
    const QString kept = profile.name();
    profile.setName(sheet_->name());
    const bool unique = opening_->manager->isUniqueTheNameOfProfile(profile);
    profile.setName(kept);
    if (unique) return std::nullopt;
    return Error{
        Error::kKOVAErrorDomain,
        kDuplicateNameErrorCode,
        {{Error::kLocalizedDescriptionKey, localize_(QStringLiteral("error.duplicate.profile.name.title"))},
         {Error::kLocalizedRecoverySuggestionKey,
          localize_(QStringLiteral("error.duplicate.profile.name.msg"))}}};
}

bool KVProfileEditorController::validateOrPresent() {
    const std::optional<Error> error = validateProfile();
    if (!error) return true;
    // The message goes over whichever window is in front: with the proxy panel open, a box on the
    // sheet would lie behind it.
    presentError(*error,
                 panel_ && panel_->isVisible() ? static_cast<QWidget*>(panel_.data()) : sheet_.data());
    return false;
}

void KVProfileEditorController::presentError(const Error& error, QWidget* over) {
    // At most one error is on show. The box deletes itself on closing, and errorBox_ becomes null
    // with it.
    if (errorBox_) errorBox_->close();
    auto* box = pn::plainMessageBox(QMessageBox::Warning, error.localizedDescription(),
                                    error.localizedDescription(), error.localizedRecoverySuggestion(), over);
    box->setObjectName(QStringLiteral("profileEditorError"));
    box->addButton(localize_(QStringLiteral("OK")), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    errorBox_ = box;
    box->open();
}

void KVProfileEditorController::openProxyOptions() {
    if (!opening_ || !sheet_) return;
    // Taken anew each time the panel opens, so its Cancel goes back to the fields of that moment,
    // including changes already made in the sheet, and not to those of the profile.
    beforePanel_ = sheet_->fields();
    if (!panel_) {
        panel_ = new pn::ProfileProxyPanel(sheet_->fields(), localize_, sheet_);
        connect(panel_, &pn::ProfileProxyPanel::saveRequested, this,
                &KVProfileEditorController::saveProxyChanges);
        connect(panel_, &pn::ProfileProxyPanel::discardRequested, this,
                &KVProfileEditorController::dicardProxyChanges);
    }
    panel_->refresh();
    panel_->open();
}

void KVProfileEditorController::saveProxyChanges() {
    if (!panel_ || !sheet_) return;
    // The name is checked here too, although it is typed in the sheet: with a blank or duplicate
    // name the panel stays open and the error appears over it.
    if (!validateOrPresent()) return;
    // The panel's values are accepted into the sheet only. Cancelling the sheet afterwards still
    // discards them.
    beforePanel_.reset();
    sheet_->refresh();
    panel_->done(1);
    bringSheetToFront(sheet_);
}

void KVProfileEditorController::dicardProxyChanges() {
    if (!panel_ || !sheet_) return;
    if (beforePanel_) sheet_->fields() = *beforePanel_;
    beforePanel_.reset();
    sheet_->refresh();
    panel_->done(0);
    bringSheetToFront(sheet_);
}

void KVProfileEditorController::cancelEditSheet() { end(0); }

void KVProfileEditorController::end(int returnCode) {
    if (!opening_) return;
    // The session is taken out of opening_ before anything is closed. Should closing a window lead
    // back here, the check above finds no session, so the callback runs once only.
    Opening opening = std::move(*opening_);
    opening_.reset();
    beforePanel_.reset();
    if (errorBox_) errorBox_->close();
    if (panel_) panel_->done(0);
    if (sheet_) sheet_->done(returnCode);
    // Comes last, when no session is left, so the callback may open the next one.
    if (opening.ended) opening.ended(returnCode, opening.profile);
}
