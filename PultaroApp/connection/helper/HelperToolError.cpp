/*
 * Turns the status of a helper tool run into an error to show, or into nothing when there is
 * nothing to tell. The status selects a pair of string table keys, whose localized texts become
 * the error's description and recovery suggestion. The status itself stays in the error as its
 * code, so failures that share the general text can still be told apart.
 */
#include "PultaroApp/connection/helper/HelperToolError.h"

#include <cerrno>

#include "PultaroApp/connection/helper/HelperToolRun.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/SysconfigStatus.h"

namespace pn {

namespace {

struct Texts {
    const char* title;
    const char* message;
};

// The cases mix errno values, the tool's statuses and the 539x codes in one switch, so a new code
// must differ from the others or the switch will not compile.
Texts textsFor(std::int32_t status) {
    switch (status) {
        case sysconfig::kPrivExecAuthorizationDenied:
            return {"error.helper.not.authorized.title", "error.helper.not.authorized.msg"};
        case netprefs::kPrefsBusy:
            return {"error.helper.busy.title", "error.helper.busy.msg"};
        case ETIMEDOUT:
            return {"error.helper.timeout.title", "error.helper.timeout.msg"};
        case sysconfig::kSavedNotAppliedErr:
            return {"error.helper.not.applied.title", "error.helper.not.applied.msg"};
        case kHelperToolMissing:
            return {"error.helper.missing.title", "error.helper.missing.msg"};
        case kHelperToolUnsuitableFolder:
            return {"error.helper.unsuitable.folder.title", "error.helper.unsuitable.folder.msg"};
        case kHelperToolRepairRefused:
            return {"error.helper.repair.refused.title", "error.helper.repair.refused.msg"};
        case kHelperToolRepairCancelled:
            return {"error.helper.repair.cancelled.title", "error.helper.repair.cancelled.msg"};
        case kHelperToolRepairFailed:
            return {"error.helper.repair.failed.title", "error.helper.repair.failed.msg"};
        // kHelperToolUnusable (5395) ends here, for example.
        default:
            return {"error.helper.failed.title", "error.helper.failed.msg"};
    }
}

}  // namespace

std::optional<Error> helperToolError(std::int32_t status) {
    // Comes before the texts are chosen, because both values would otherwise fall to the default
    // case and be shown as a failure.
    if (status == 0 || status == sysconfig::kPrivExecAuthorizationCanceled) return std::nullopt;
    const Texts texts = textsFor(status);
    const StringsTables& tables = StringsTables::shared();
    Error error;
    error.domain = Error::kPultaroErrorDomain;
    error.code = status;
    error.userInfo.insert(Error::kLocalizedDescriptionKey,
                          tables.localizedString(QString::fromLatin1(texts.title)));
    error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey,
                          tables.localizedString(QString::fromLatin1(texts.message)));
    return error;
}

}  // namespace pn
