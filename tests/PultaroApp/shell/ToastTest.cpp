// Toasts: their builders, their stacking on an injected screen, and their
// close timers in virtual time.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <memory>

#include "PultaroApp/shell/PNVisualNotification.h"
#include "PultaroApp/shell/PNVisualNotificationCenter.h"
#include "PultaroApp/shell/PNVisualNotificationWindow.h"
#include "PultaroApp/shell/ToastPlacement.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using std::chrono::milliseconds;

// A 1000 x 800 visible frame whose origin is not the screen's corner.
const QRect kFrame(100, 30, 1000, 800);
// With the gap of 10, each toast of this size takes 160 of a column's height.
const QSize kToast(160, 150);

TEST(ToastPlacement, TheFirstSitsInTheLowerRightCornerOfTheVisibleFrame) {
    // That is (935, 670): 5 in from the frame's right edge and 10 up from its bottom. The frame's
    // own origin of 100, 30 counts, which a frame starting at zero would not show.
    EXPECT_EQ(newToastRect(kToast, {}, kFrame), QRect(100 + 1000 - 160 - 5, 30 + 800 - 10 - 150, 160, 150));
}

TEST(ToastPlacement, TheNextStandsTenAboveRightEdgesAligned) {
    const QRect first = newToastRect(kToast, {}, kFrame);
    const QRect second = newToastRect(QSize(195, 155), {first}, kFrame);
    EXPECT_EQ(second.right(), first.right());
    // QRect::bottom() is the last row inside, top + height - 1, hence the + 1. The first top is
    // 670, so the second, 155 high, runs from 505 to 659, and 659 + 1 + 10 is 670 again.
    EXPECT_EQ(second.bottom() + 1 + 10, first.top());
}

TEST(ToastPlacement, AFullColumnStartsANewOneFiveLeftOfTheLeftmostAtTheBottom) {
    std::vector<QRect> open;
    // Ten is only a bound, so that a placement which never starts a new column ends in the FAIL
    // below and not in an endless loop.
    for (int i = 0; i < 10; ++i) {
        const QRect next = newToastRect(kToast, open, kFrame);
        // Toasts of one column share their right edge, so a different right edge marks the first
        // toast of the next column.
        if (!open.empty() && next.right() != open.front().right()) {
            // Every toast of the first column lies inside the frame, 10 from its top at least.
            for (const QRect& toast : open) EXPECT_GE(toast.top(), kFrame.top() + 10);
            // The tops go 670, 510, 350, 190. A fifth would stand at 30, the frame's very top,
            // where 40 is the least allowed.
            EXPECT_EQ(open.size(), 4u);  // a fifth would come within 10 of the frame's top
            // The first column's left is 935, so the new toast's last column of pixels is 929 and
            // its left 770.
            EXPECT_EQ(next.right() + 1 + 5, open.front().left());
            EXPECT_EQ(next.bottom(), open.front().bottom());
            return;
        }
        open.push_back(next);
    }
    FAIL() << "no second column";
}

TEST(ToastPlacement, ASecondColumnStacksOnItsOwnBottomToast) {
    std::vector<QRect> open;
    while (open.size() < 5) open.push_back(newToastRect(kToast, open, kFrame));
    // The fifth toast, open[4], sits at the bottom of the second column. The sixth must go on top
    // of it, at 510, and not be measured against the full first column.
    const QRect sixth = newToastRect(kToast, open, kFrame);
    EXPECT_EQ(sixth.right(), open[4].right());
    EXPECT_EQ(sixth.bottom() + 1 + 10, open[4].top());
}

TEST(ToastBuilders, CutLongSmsSendersAndPlaceErrorTitlesByZone) {
    EXPECT_EQ(pn::smsSenderForToast(QStringLiteral("+34600111222333")), QStringLiteral("+34600111222333"));
    // Fifteen characters pass whole. These seventeen are cut to the first fourteen plus three
    // dots.
    EXPECT_EQ(pn::smsSenderForToast(QStringLiteral("+3460011122233344")), QStringLiteral("+3460011122233..."));
    ToastZone latam;
    latam.isLATAM = true;
    const auto error = pn::errorToastNotification(QStringLiteral("connectionError"),
                                                  Error{Error::kKOVAErrorDomain, 10, {{Error::kLocalizedDescriptionKey, "No address"}}},
                                                  QStringLiteral("Movil"), QStringLiteral("Pultaro"), {}, latam);
    // The technology's name is put before the error's own localized description.
    EXPECT_EQ(error.userInfo.value(pn::kToastMessageKey).toString(), QStringLiteral("Movil: No address"));
    EXPECT_EQ(error.userInfo.value(pn::kToastTitleRectKey).toString(), QStringLiteral("{{35, 132}, {140, 20}}"));
    EXPECT_TRUE(error.userInfo.value(pn::kToastPermanentKey).toBool());
    EXPECT_EQ(pn::rectFromToastText(QStringLiteral("{{35, 132}, {140, 20}}")), QRect(35, 132, 140, 20));
    // A size with one number missing gives no rectangle at all, not one with a zero in it.
    EXPECT_EQ(pn::rectFromToastText(QStringLiteral("{{35, 132}, {140}}")), std::nullopt);
    // A generic toast without a message stops after its id.
    const auto partial = pn::toastNotification(QStringLiteral("x"), QStringLiteral("t"), QString(), {}, {}, {});
    // The title "t" was given, yet it is not in the user info either: the missing message ends the
    // filling before any other key.
    EXPECT_EQ(partial.userInfo.keys(), QStringList{pn::kToastIdKey});
}

// Toast windows need the application object and the zone's pictures.
void prepareWidgets() {
    // Static because QApplication refers to them for as long as it lives.
    static int argc = 1;
    static char name[] = "toast_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
    pn::ThemeSettings settings;
    settings.zone = QStringLiteral("latam");
    // The two literals are joined by the compiler, so PN_SOURCE_DIR must be defined as a quoted
    // string. The theme is installed anew at each call, while the application is made only once.
    settings.resourcesDirectory = QString::fromUtf8(PN_SOURCE_DIR "/operators/latam");
    pn::KVThemeManager::installShared(std::make_unique<pn::KVThemeManager>(settings));
}

// The body of the constructor runs after the members are built, so the toast center may be built
// before there is a QApplication; widgets can only come with the first post. The center is
// declared last so that it goes before the scheduler and the notification center it uses.
struct CenterFixture {
    CenterFixture() { prepareWidgets(); }
    void post(const QString& id, const QString& message, bool refresh = false, bool permanent = false) {
        center.post(kPNVislNotification, {},
                    {{pn::kToastIdKey, id},
                     {pn::kToastTitleKey, QStringLiteral("Pultaro")},
                     {pn::kToastMessageKey, message},
                     {pn::kToastRefreshMessageKey, refresh},
                     {pn::kToastPermanentKey, permanent}});
    }
    bool isOpen(const QString& id) const {
        const auto it = toasts.activeWindows().find(id);
        // Finding the id is not enough: the window pointer held under it must be set as well.
        return it != toasts.activeWindows().end() && it->second;
    }
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    // The frame comes from a closure, so positions do not depend on the screen of the machine
    // running the tests.
    PNVisualNotificationCenter toasts{center, scheduler, [] { return kFrame; }};
};

// An SMS wraps its text across the card, with the same margin on either
// side: its label spans the card, and the drawn text reaches past where a
// narrower field would have wrapped it.
TEST(ToastWindow, AnSmsMessageWrapsAcrossTheWholeCard) {
    prepareWidgets();
    const QString message =
        QStringLiteral("aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa");
    PNVisualNotificationWindow window(
        QRect(QPoint(0, 0), PNVisualNotificationWindow::kPlainSize),
        pn::smsToastNotification(QStringLiteral("sms"), QStringLiteral("New message"),
                                 QStringLiteral("+34600111222"), message, {}, {}));
    const QLabel* field = nullptr;
    // The window's labels are told apart by their text, so the message must differ from the title
    // and the sender.
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text() == message) field = label;
    }
    ASSERT_NE(field, nullptr);
    const QRect area = field->geometry();
    EXPECT_EQ(area.left(), 5);
    // right() is the last pixel inside, so the right margin is width - 1 - right(); it must equal
    // the left margin of 5.
    EXPECT_EQ(window.width() - 1 - area.right(), area.left());

    QImage drawn(window.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialized pixels, so it is filled first; black cannot be taken for
    // the light text looked for below.
    drawn.fill(Qt::black);
    window.render(&drawn);
    // Stays -1 when no light pixel is found, so a card without visible text fails the first check
    // below.
    int rightmostText = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = drawn.pixelColor(x, y);
            // Only pixels bright in all three channels count as text, which leaves out coloured
            // parts of the card and the faint edges of letters.
            if (colour.red() > 200 && colour.green() > 200 && colour.blue() > 200)
                rightmostText = std::max(rightmostText, x);
        }
    }
    // The field starts at 5, so some text has to lie beyond 130 pixels of its width.
    EXPECT_GT(rightmostText, 5 + 130) << "the text wraps before the card's right part";
    EXPECT_LE(rightmostText, area.right());
}

TEST(ToastCenter, OneWindowPerIdStackedOnTheInjectedScreen) {
    CenterFixture f;
    f.post(QStringLiteral("a"), QStringLiteral("first"));
    f.post(QStringLiteral("b"), QStringLiteral("second"));
    // The repeated id must neither open a third window nor move the first.
    f.post(QStringLiteral("a"), QStringLiteral("again"));
    ASSERT_EQ(f.toasts.activeWindows().size(), 2u);
    const QRect a = f.toasts.activeWindows().at(QStringLiteral("a"))->geometry();
    const QRect b = f.toasts.activeWindows().at(QStringLiteral("b"))->geometry();
    // In numbers, right is 1099 - 5 = 1094 and bottom is 829 - 10 = 819, the same place the
    // placement test gives for a first toast.
    EXPECT_EQ(a.right(), kFrame.right() - 5);
    EXPECT_EQ(a.bottom(), kFrame.bottom() - 10);
    EXPECT_EQ(b.right(), a.right());
    EXPECT_EQ(b.bottom() + 1 + 10, a.top());
    // A repeat of a generic toast changes nothing.
    EXPECT_EQ(f.toasts.activeWindows().at(QStringLiteral("a"))->message(), QStringLiteral("first"));
    // A toast must stay above other windows without taking the keyboard from the one the user is
    // typing in.
    EXPECT_TRUE(f.toasts.activeWindows().at(QStringLiteral("a"))->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(f.toasts.activeWindows().at(QStringLiteral("a"))->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(ToastCenter, ARefreshingToastTakesTheRepeatsMessage) {
    CenterFixture f;
    // The two flags are refresh and permanent. Refresh lets the second post change the text;
    // permanent keeps the toast open through the minute that follows, twelve times the usual five
    // seconds.
    f.post(QStringLiteral("connectionError"), QStringLiteral("first"), true, true);
    f.post(QStringLiteral("connectionError"), QStringLiteral("second"), true, true);
    EXPECT_EQ(f.toasts.activeWindows().at(QStringLiteral("connectionError"))->message(), QStringLiteral("second"));
    f.scheduler.advance(milliseconds(60000));
    EXPECT_TRUE(f.isOpen(QStringLiteral("connectionError")));  // permanent
}

TEST(ToastCenter, GoesAfterFiveSeconds) {
    CenterFixture f;
    f.post(QStringLiteral("a"), QStringLiteral("m"));
    f.scheduler.advance(milliseconds(4999));
    EXPECT_TRUE(f.isOpen(QStringLiteral("a")));
    f.scheduler.advance(milliseconds(1));
    // The id is given up at 5000 ms, when the fade begins, and not when it ends: the next test
    // finds the window still visible at that moment.
    EXPECT_FALSE(f.isOpen(QStringLiteral("a")));
}

// The fade runs on the scheduler at the progress tick: 30 steps over 1.5 s,
// each lower than the last, then the window closes and its timer is gone.
// A toast closed by its close box mid-fade stops its fade.
TEST(ToastCenter, FadesInThirtyFallingStepsThenCloses) {
    CenterFixture f;
    f.post(QStringLiteral("a"), QStringLiteral("m"));
    // Fetched before the time runs out, since the id is no longer open once the fade starts.
    // QPointer turns null if the window is deleted, so the loop can test it safely after each
    // step.
    const QPointer<PNVisualNotificationWindow> window = f.toasts.activeWindows().at(QStringLiteral("a"));
    f.scheduler.advance(milliseconds(5000));
    ASSERT_TRUE(window && window->isVisible());
    // At exactly 5000 ms the toast is still fully opaque; the first drop comes one kFadeStep
    // later.
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
    int steps = 0;
    double last = 1.0;
    // The bound of 100 keeps a fade that never ends from hanging the test.
    while (window && window->isVisible() && steps < 100) {
        f.scheduler.advance(PNVisualNotificationCenter::kFadeStep);
        ++steps;
        // The step is counted before this check, so the one that closes the window is included: 29
        // lower opacities are seen and the thirtieth step closes. With even steps the last opacity
        // seen would be 1 - 29/30, about 0.033, under the 0.1 asked for below.
        if (!window || !window->isVisible()) break;
        EXPECT_LT(window->windowOpacity(), last) << "step " << steps;
        last = window->windowOpacity();
    }
    EXPECT_EQ(steps, 30);
    EXPECT_LT(last, 0.1);
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);

    f.post(QStringLiteral("b"), QStringLiteral("m"));
    const QPointer<PNVisualNotificationWindow> closed = f.toasts.activeWindows().at(QStringLiteral("b"));
    // Five seconds open plus three steps leaves the toast partly faded, with its fade timer still
    // running.
    f.scheduler.advance(milliseconds(5000) + PNVisualNotificationCenter::kFadeStep * 3);
    ASSERT_TRUE(closed && closed->windowOpacity() < 1.0);
    closed->close();
    // One more step gives the fade its chance to notice that the window has closed; after it no
    // timer may be left.
    f.scheduler.advance(PNVisualNotificationCenter::kFadeStep);
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
}

// The toasts go with the application's end, a fading one included.
TEST(ToastCenter, AFadingToastGoesWithItsCenter) {
    prepareWidgets();
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    // Held by a unique_ptr, not by CenterFixture, so the center can be destroyed in the middle of
    // the test while the scheduler lives on to be checked.
    auto toasts = std::make_unique<PNVisualNotificationCenter>(center, scheduler, [] { return kFrame; });
    // Only id and message are given: without the refresh and permanent keys the toast still opens
    // and fades like an ordinary one.
    center.post(kPNVislNotification, {},
                {{pn::kToastIdKey, QStringLiteral("a")}, {pn::kToastMessageKey, QStringLiteral("m")}});
    const QPointer<PNVisualNotificationWindow> fading = toasts->activeWindows().at(QStringLiteral("a"));
    scheduler.advance(milliseconds(5000) + PNVisualNotificationCenter::kFadeStep * 3);
    ASSERT_TRUE(fading && fading->isVisible() && fading->windowOpacity() < 1.0);
    toasts.reset();
    // A null QPointer means the window was deleted, not just hidden. The empty scheduler below
    // shows that no fade step is left to call into the destroyed center.
    EXPECT_FALSE(fading);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// The first toast's timer was due at 5000 ms, only 2000 ms into the second toast's life. Reopened
// at 3000, the second must still be open at 7999 and go at 8000, so closing has to cancel the old
// timer or keep it from touching the new window.
TEST(ToastCenter, AToastReopenedAfterItsCloseBoxKeepsItsFullTime) {
    CenterFixture f;
    f.post(QStringLiteral("a"), QStringLiteral("m"));
    f.scheduler.advance(milliseconds(3000));
    f.toasts.activeWindows().at(QStringLiteral("a"))->close();
    EXPECT_FALSE(f.isOpen(QStringLiteral("a")));
    f.post(QStringLiteral("a"), QStringLiteral("again"));
    f.scheduler.advance(milliseconds(4999));
    EXPECT_TRUE(f.isOpen(QStringLiteral("a")));
    f.scheduler.advance(milliseconds(1));
    EXPECT_FALSE(f.isOpen(QStringLiteral("a")));
}

}  // namespace
