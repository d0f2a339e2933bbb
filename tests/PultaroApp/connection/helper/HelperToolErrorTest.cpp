// The error shown for each way a run in the helper tool can fail, with its
// texts from the zone's strings table.

#include <gtest/gtest.h>

#include <cerrno>

#include "PultaroApp/connection/helper/HelperToolError.h"
#include "PultaroApp/connection/helper/HelperToolRun.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/SysconfigStatus.h"

namespace {

// Runs each status through helperToolError and compares the result with the strings table, so a
// status mapped to the wrong pair of texts is noticed.
TEST(HelperToolError, NamesWhatWentWrongWithTheZonesTexts) {
    struct Case {
        const char* name;
        std::int32_t status;
        const char* title;
        const char* message;
    };
    // Several statuses share the general "failed" texts, among them a refused request, a tool
    // ended by a signal and a status nobody defined, 424242. That last row checks the fallback: an
    // unknown failure must still be shown.
    const Case cases[] = {
        {"not authorized", sysconfig::kPrivExecAuthorizationDenied, "error.helper.not.authorized.title",
         "error.helper.not.authorized.msg"},
        {"store busy", netprefs::kPrefsBusy, "error.helper.busy.title", "error.helper.busy.msg"},
        {"tool stopped at its deadline", ETIMEDOUT, "error.helper.timeout.title", "error.helper.timeout.msg"},
        {"saved, not applied", sysconfig::kSavedNotAppliedErr, "error.helper.not.applied.title",
         "error.helper.not.applied.msg"},
        {"request refused", sysconfig::kParamErr, "error.helper.failed.title", "error.helper.failed.msg"},
        {"tool ended by a signal", sysconfig::kToolExitStatus4Err, "error.helper.failed.title",
         "error.helper.failed.msg"},
        {"tool missing", pn::kHelperToolMissing, "error.helper.missing.title", "error.helper.missing.msg"},
        {"tool on a volume without setuid", pn::kHelperToolUnsuitableFolder,
         "error.helper.unsuitable.folder.title", "error.helper.unsuitable.folder.msg"},
        {"repair refused", pn::kHelperToolRepairRefused, "error.helper.repair.refused.title",
         "error.helper.repair.refused.msg"},
        {"repair cancelled", pn::kHelperToolRepairCancelled, "error.helper.repair.cancelled.title",
         "error.helper.repair.cancelled.msg"},
        {"repair failed", pn::kHelperToolRepairFailed, "error.helper.repair.failed.title",
         "error.helper.repair.failed.msg"},
        {"tool unusable otherwise", pn::kHelperToolUnusable, "error.helper.failed.title", "error.helper.failed.msg"},
        {"unknown status", 424242, "error.helper.failed.title", "error.helper.failed.msg"},
    };
    // The expected texts are looked up in the same shared table the error draws on, so the test
    // holds for whichever wording is loaded.
    const pn::StringsTables& tables = pn::StringsTables::shared();
    for (const Case& c : cases) {
        const std::optional<Error> error = pn::helperToolError(c.status);
        // The optional is dereferenced below, so an absent error has to end the test here.
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->domain, Error::kPultaroErrorDomain) << c.name;
        // The code keeps the original status even where the texts are shared, so failures that
        // read alike can still be told apart.
        EXPECT_EQ(error->code, c.status) << c.name;
        EXPECT_EQ(error->localizedDescription(), tables.localizedString(QString::fromLatin1(c.title)))
            << c.name;
        EXPECT_EQ(error->localizedRecoverySuggestion(),
                  tables.localizedString(QString::fromLatin1(c.message)))
            << c.name;
        // The table has the texts: an unknown key would come back as itself.
        EXPECT_NE(error->localizedDescription(), QString::fromLatin1(c.title)) << c.name;
        // Without this check a key missing from the table would pass, because both sides of the
        // comparison above would be the bare key.
        EXPECT_NE(error->localizedRecoverySuggestion(), QString::fromLatin1(c.message)) << c.name;
    }
}

// An empty result means there is nothing to show. Success needs no message, and someone who
// dismissed the authorization dialog already knows why nothing happened; a denied authorization,
// by contrast, gives an error in the table above.
TEST(HelperToolError, NothingIsShownForSuccessOrADismissedDialog) {
    EXPECT_EQ(pn::helperToolError(0), std::nullopt);
    EXPECT_EQ(pn::helperToolError(sysconfig::kPrivExecAuthorizationCanceled), std::nullopt);
}

}  // namespace
