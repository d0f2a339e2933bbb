// The parts of the dock that depend on the zone: the kyrauk layout (profile
// line, signal meter, flip-book indicator, title box, cable text), the
// platform indicator of the other zones, the device menu button where the
// device button is hidden, and the auto-hiding window.

#include <QCursor>
#include <QMenu>
#include <QProgressBar>

#include "DockTestSupport.h"
#include "PultaroApp/widgets/buttons/KVLevelButton.h"
#include "PultaroApp/widgets/buttons/WKRollOverButton.h"
#include "PultaroApp/widgets/progress/KOVAProgressIndicatorWithImages.h"

namespace {

using namespace std::chrono_literals;

// Tests call zone() first, then drive the dock through the rig's source, defaults and scheduler,
// and read the result from the dock's outlets.
class DockZones : public DockFixture {
  protected:
    // A dock of zone `zone` with the zone's theme over the shipped pictures.
    void zone(const char* zoneName, const char* subZone) {
        pn::ThemeSettings settings;
        settings.zone = QString::fromLatin1(zoneName);
        settings.subZone = QString::fromLatin1(subZone);
        // The directory stays operators/latam for each zone named here, so tests differ in the
        // zone and sub-zone names, not in where the resources come from.
        settings.resourcesDirectory = QStringLiteral(PN_SOURCE_DIR "/operators/latam");
        // The theme manager is shared by the whole process, so it is replaced before dock() is
        // called. A dock first built by the call below then finds the theme and the rig's zone
        // names already in place.
        pn::KVThemeManager::installShared(std::make_unique<pn::KVThemeManager>(settings));
        rig.regional.zoneName = QString::fromLatin1(zoneName);
        rig.regional.subZoneName = QString::fromLatin1(subZone);
        dock().regionalInfoAvailable();
    }
    void connecting(bool on) {
        // The flag is set before the signal goes out, because a handler that reads the source on
        // "connecting" must see the new value.
        rig.source.isConnecting = on;
        rig.source.changed(QStringLiteral("connecting"));
    }
};

TEST_F(DockZones, KyraUKShowsCarrierAndTechnologyOnItsOwnLine) {
    zone("kyrauk", "gb");
    registeredModem();
    auto* line = outlet<pn::dock::ElidedLabel>("netLabelUK");
    // isVisibleTo() asks whether the label would show if the window did, so the dock need not be
    // on screen. Plain isVisible() would be false for each child of a window not shown.
    EXPECT_TRUE(line->isVisibleTo(dock().window()));
    EXPECT_EQ(line->window(), dock().window());
    EXPECT_EQ(outlet("signalImageViewUK")->window(), dock().window());
    EXPECT_FALSE(outlet("operatorName")->isVisibleTo(dock().window()));
    EXPECT_FALSE(outlet("connection")->isVisibleTo(dock().window()));
    EXPECT_FALSE(outlet("smartConnectionImage")->isVisibleTo(dock().window()));
    // The line is the carrier, a space and the technology's label. The label appears as its key,
    // so the expected text does not hang on a translation.
    EXPECT_EQ(dock().techProfileUK(), QStringLiteral("Norvane AR device.tech.label.umts"));
    EXPECT_EQ(line->text(), dock().techProfileUK());
    EXPECT_FALSE(outlet<QLabel>("signalImageViewUK")->pixmap().isNull());
    EXPECT_EQ(text("lanLabel"), QStringLiteral("dock.window.lan.text.kyrauk"));
    auto* expenses = outlet<pn::KVLevelButton>("expensesButton");
    EXPECT_FALSE(expenses->bordered());
    EXPECT_TRUE(expenses->isSpain());  // blue title on the grey box

    // A profile chosen while no modem is followed becomes the line.
    rig.source.monitored = nullptr;
    dock().changeTheCurrentProfile(QStringLiteral("Kyra Broadband"));
    EXPECT_EQ(line->text(), QStringLiteral("Kyra Broadband"));
}

TEST_F(DockZones, OutsideKyraUKTheLineFollowsTheCurrentProfileHidden) {
    zone("latam", "ar");
    registeredModem();
    auto* line = outlet<pn::dock::ElidedLabel>("netLabelUK");
    EXPECT_FALSE(line->isVisibleTo(dock().window()));
    // The hidden label is still kept up to date: here it carries the profile's name alone, where
    // kyrauk puts carrier and technology.
    EXPECT_EQ(line->text(), QStringLiteral("Norvane Internet"));
    EXPECT_TRUE(outlet("operatorName")->isVisibleTo(dock().window()));
    EXPECT_TRUE(outlet("connection")->isVisibleTo(dock().window()));
    EXPECT_EQ(text("lanLabel"), QStringLiteral("dock.window.lan.text"));
}

TEST_F(DockZones, KyraUKFlipBookRunsOnlyWhileConnecting) {
    zone("kyrauk", "gb");
    registeredModem();
    auto* flipBook = outlet<pn::KOVAProgressIndicatorWithImages>("progressIndicatorUK");
    EXPECT_EQ(flipBook->images().size(), 32);  // the zone's own frames
    EXPECT_FALSE(flipBook->isVisibleTo(dock().window()));
    connecting(true);
    EXPECT_TRUE(flipBook->isVisibleTo(dock().window()));
    EXPECT_TRUE(flipBook->isAnimating());
    advance(300ms);
    // The rig's clock moves 300 ms, so a frame must last less than that for the index to leave 0.
    // An animation that is shown but never stepped fails here.
    EXPECT_GT(flipBook->index(), 0);
    EXPECT_FALSE(outlet("newprogressIndicator")->isVisibleTo(dock().window()));
    EXPECT_FALSE(outlet("conectionProgress")->isVisibleTo(dock().window()));
    connecting(false);
    EXPECT_FALSE(flipBook->isVisibleTo(dock().window()));
    EXPECT_FALSE(flipBook->isAnimating());
    // Hiding the flip-book is not enough: its repeating step must also be cancelled, or a task
    // would stay queued after the connection attempt ends.
    EXPECT_EQ(rig.scheduler.pendingCount(), 0u);
}

TEST_F(DockZones, OtherZonesUseThePlatformIndicator) {
    zone("rovidu", "de");
    registeredModem();
    auto* indicator = outlet<QProgressBar>("conectionProgress");
    EXPECT_FALSE(indicator->isVisibleTo(dock().window()));
    connecting(true);
    EXPECT_TRUE(indicator->isVisibleTo(dock().window()));
    EXPECT_FALSE(outlet("progressIndicatorUK")->isVisibleTo(dock().window()));
    EXPECT_FALSE(outlet("newprogressIndicator")->isVisibleTo(dock().window()));
    connecting(false);
    EXPECT_FALSE(indicator->isVisibleTo(dock().window()));
}

TEST_F(DockZones, KyraUKTitleBoxTakesTheTitleBarColour) {
    zone("kyrauk", "gb");
    // Read after zone() has installed the kyrauk theme. Taken earlier, it would be the colour of
    // whichever theme was shared before.
    const QColor expected = pn::KVThemeManager::shared().titleBarColor();
    EXPECT_EQ(dock().window()->titleBoxColor1(), expected);
    EXPECT_EQ(dock().window()->titleBoxColor2(), expected);
    // Dropping the dock makes zone() work on a new one, so no colour set for kyrauk can carry over
    // into the latam check.
    rig.dock.reset();
    zone("latam", "ar");
    // A default QColor is invalid, which here stands for "no title box colour set".
    EXPECT_FALSE(dock().window()->titleBoxColor1().isValid());
}

// The title box's colours replace the theme's title-bar gradient, from the
// bottom edge (first) to the top (second).
TEST_F(DockZones, TitleBoxColoursArePainted) {
    pn::dock::KVDockWindow window;
    window.resize(500, 160);
    window.setTitleBoxColors(QColor(200, 0, 0), QColor(0, 0, 200));
    QImage image(window.size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is cleared before the window paints on it.
    image.fill(Qt::transparent);
    // Without DrawChildren in the flags, only the window's own background is painted, and no child
    // widget can cover the sampled pixels.
    window.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QColor top = image.pixelColor(250, 1);
    const QColor bottom = image.pixelColor(250, pn::dock::KVDockWindow::kTitleBarHeight - 2);
    // The samples lie just inside the two edges, so the colours are slightly mixed and the limits
    // leave room. A tenth of the way up, for instance, a linear blend gives red 180 and blue 20,
    // which still passes.
    EXPECT_GT(bottom.red(), 150);
    EXPECT_LT(bottom.blue(), 50);
    EXPECT_GT(top.blue(), 150);
    EXPECT_LT(top.red(), 50);
}

TEST_F(DockZones, DeviceMenuButtonStandsInWhereTheDeviceButtonIsHidden) {
    QMenu menu;
    // The menu lives on the test's stack while the rig belongs to the fixture and outlives it, so
    // the pointer is cleared again before the test ends.
    rig.source.menu = &menu;
    zone("latam", "ar");
    registeredModem();
    auto* button = outlet<pn::WKRollOverButton>("deviceButton");
    EXPECT_FALSE(button->isVisibleTo(dock().window()));

    rig.dock.reset();
    zone("kyrauk", "gb");
    registeredModem();
    // The outlet is looked up again because the earlier pointer belonged to the dock that was just
    // dropped.
    button = outlet<pn::WKRollOverButton>("deviceButton");
    EXPECT_FALSE(outlet("mydeviceButton")->isVisibleTo(dock().window()));
    EXPECT_TRUE(button->isVisibleTo(dock().window()));
    EXPECT_EQ(button->popUpMenu(), &menu);

    // The modem and its menu gone: nothing to open, no button.
    rig.source.menu = nullptr;
    // The menu is cleared before the modem is unplugged, so a dock that asks for it on the unplug
    // already gets none.
    rig.source.plug(nullptr);
    EXPECT_EQ(button->popUpMenu(), nullptr);
    EXPECT_FALSE(button->isVisibleTo(dock().window()));
}

TEST_F(DockZones, AutoHideOnlyWhenThePointerReallyLeaves) {
    rig.defaults.set("VisibleDockOption", "autohide");
    auto* window = dock().window();
    window->move(100, 100);
    window->show();
    // The pointer is really moved, because the Leave event alone must not decide: Qt also sends
    // one when a popup opens over the window.
    QCursor::setPos(window->mapToGlobal(QPoint(200, 60)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window, &leave);
    EXPECT_TRUE(window->isVisible()) << "pointer still over the window (a menu or panel opened)";

    // The negative y puts the pointer 40 pixels above the window's contents. The move to (100,
    // 100) earlier leaves room for that on the screen.
    QCursor::setPos(window->mapToGlobal(QPoint(200, -40)));
    QApplication::sendEvent(window, &leave);
    EXPECT_FALSE(window->isVisible());

    rig.defaults.set("VisibleDockOption", "visible");
    window->show();
    // The pointer is still outside, so the option is the one thing that differs from the case that
    // hid the window.
    QApplication::sendEvent(window, &leave);
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
