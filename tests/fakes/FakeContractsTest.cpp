// The fakes that act on their own, checked against what their contracts say.
// Every header-only fake is included, so that each is compiled at least here.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "fakes/FakeExpensesManager.h"
#include "fakes/FakeNetworkControllerCallbacks.h"
#include "fakes/FakeThemedImages.h"
#include "fakes/FakeToasts.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

TEST(FakeVisualNotificationFactory, BuildsTheConnectionErrorToast) {
    CallRecorder recorder;
    FakeVisualNotificationFactory factory(recorder);
    const QVariantMap request{{"name", "Internet Pultaro"}, {"apn", "internet.example"}};
    Error error{Error::kPultaroErrorDomain, 7, {{Error::kLocalizedDescriptionKey, "No carrier"}}};

    // Without an error the message ends in the text key itself, which shows the fallback was
    // taken.
    struct Case {
        std::optional<Error> error;
        const char* message;
    } cases[] = {
        {error, "Internet Pultaro: No carrier"},
        {std::nullopt, "Internet Pultaro: toast.error.connection"},
    };
    for (const Case& c : cases) {
        const platform::Notification toast = factory.errorNotificationForError(c.error, request);
        EXPECT_EQ(toast.name, kPNVislNotification);
        EXPECT_EQ(toast.userInfo.value(pn::kToastIdKey), pn::kConnectionErrorToastId);
        EXPECT_EQ(toast.userInfo.value(pn::kToastTitleKey), factory.appName);
        EXPECT_EQ(toast.userInfo.value(pn::kToastMessageKey), QString(c.message));
        EXPECT_EQ(toast.userInfo.value(pn::kToastImageKey), QString("tbnerror"));
    }
    // The recorder is not cleared between the cases, so it holds one entry for each, in order:
    // domain and code joined by a slash, then "(none)" for the missing error.
    EXPECT_EQ(
        recorder.calls(),
        (std::vector<std::string>{"toasts.errorNotificationForError Internet Pultaro PNPultaroErrorDomain/7",
                                  "toasts.errorNotificationForError Internet Pultaro (none)"}));
}

TEST(FakeExpensesManager, RegistersItsStoreWhenTheStackIsBuilt) {
    QTemporaryDir dir;
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications{scheduler};
    KVCoreDataManager store(notifications, dir.path(), [](const Error&) {});
    CallRecorder recorder;
    // Declared after the notification center and the store, so it goes first and can still remove
    // its observer from a living center.
    FakeExpensesManager expenses(recorder, notifications, store);
    // Constructing the fake only subscribes; its entry comes when the store announces that it will
    // configure itself.
    EXPECT_TRUE(recorder.calls().empty()) << "nothing before the store is built";

    // Asked twice on purpose: the single entry expected below shows that the second call does not
    // announce or register again.
    store.managedObjectContext();
    store.managedObjectContext();
    EXPECT_EQ(recorder.calls(), std::vector<std::string>{"expenses.addConfiguration Expenses"});
    // The configuration added from inside the notification must have become a database of the
    // finished context, looked up by the same name.
    EXPECT_NE(store.managedObjectContext().database(pn::kExpensesStoreConfiguration.toStdString()), nullptr);
}

TEST(FakeThemedImages, AnswersOnlyTheImagesOfItsTheme) {
    CallRecorder recorder;
    FakeThemedImages theme(recorder);
    // Only "lock" belongs to the theme, so "unlock" must give no image at all rather than a
    // reference to an absent one.
    theme.imageNames = {"lock"};
    EXPECT_EQ(theme.themedImageNamed("lock"), ImageRef{"lock"});
    EXPECT_EQ(theme.themedImageNamed("unlock"), std::nullopt);
}

}  // namespace
