/*
 * Exercises the theme's picture and colour lookups and the functions that derive badges and tints
 * from a picture. Tests write flat one-colour pictures into the fixture's images folder, ask for
 * them by short name under a chosen zone, and judge the answer by its name, its size or a rendered
 * pixel. The theme manager is shared, and found as well as missing pictures are remembered until
 * the theme changes, so pictures must be written before they are first asked for.
 */
#include <gmock/gmock.h>

#include "PultaroApp/widgets/image/HexColor.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/image/ImageVariants.h"
#include "WidgetTestSupport.h"

using namespace pn;

namespace {

class ThemeTest : public ThemeFixture {};

// The zone's own picture wins and the dax one fills the gap: "home" gives latam-home, while
// "smart" has no latam version and gives dax-smart. The zone is matched in lower case, and both
// .svg and .png files count.
TEST_F(ThemeTest, ImagesOfTheZoneFallBackToDax) {
    writePicture("latam-home.svg", Qt::red);
    writePicture("dax-smart.svg", Qt::blue);
    writePicture("kyracz-home.png", Qt::green);
    EXPECT_EQ(themedImageNamed("home").name(), "latam-home");
    EXPECT_EQ(themedImageNamed("smart").name(), "dax-smart");
    EXPECT_TRUE(themedImageNamed("nothing").isNull());
    useTheme("KyraCZ");
    EXPECT_EQ(themedImageNamed("home").name(), "kyracz-home");
    EXPECT_EQ(themedImageNamed("smart").name(), "dax-smart");
}

// Icons use a prefix derived from the zone and not the zone's name: kyrauk with subzone GB reads
// kyradockuk, kyrade reads kyradock, and the zone in force at the start reads dax.
TEST_F(ThemeTest, IconPrefixesFollowZoneAndSubzone) {
    writePicture("dax-logo-32.svg", Qt::red);
    writePicture("kyradockuk-logo-32.svg", Qt::green);
    writePicture("kyradock-logo-32.svg", Qt::blue);
    EXPECT_EQ(themedIconNamed("logo-32").name(), "dax-logo-32");
    useTheme("kyrauk", "GB");
    EXPECT_EQ(themedIconNamed("logo-32").name(), "kyradockuk-logo-32");
    useTheme("kyrade");
    EXPECT_EQ(themedIconNamed("logo-32").name(), "kyradock-logo-32");
}

TEST_F(ThemeTest, TrafficPicturesAreNoneInKyrauk) {
    writePicture("trafficBar_05.svg", Qt::red);
    EXPECT_FALSE(themedTrafficNamed("trafficBar_05").isNull());
    useTheme("kyrauk");
    EXPECT_TRUE(themedTrafficNamed("trafficBar_05").isNull());
}

TEST_F(ThemeTest, AlertIconsByConnectionAndSubzone) {
    writePicture("icon_noconect.svg", Qt::red);
    writePicture("icon_conect.svg", Qt::green);
    writePicture("pn.png", Qt::blue);
    EXPECT_EQ(themedIconAlertsNamed().name(), "icon_noconect");  // nothing stored: disconnected
    EXPECT_EQ(themedIconAlertsNamedAlwaysConnected().name(), "icon_conect");
    connected = true;
    EXPECT_EQ(themedIconAlertsNamed().name(), "icon_conect");
    useTheme("kyrauk", "gb");
    // This name has no picture on disk, which is why the lookup on the next line ends at pn.png.
    EXPECT_EQ(KVThemeManager::shared().iconAlertsAlwaysConnectedName(), "kyrauk_icon_dis_nosms.png");
    EXPECT_EQ(themedIconAlertsNamedAlwaysConnected().name(), "pn");  // the fallback picture
    germanZone = true;
    EXPECT_EQ(KVThemeManager::shared().iconAlertsName(), "kyra_icon.icns");
}

TEST_F(ThemeTest, NamesNeverLeaveTheImagesFolderAndBrokenFilesAreNone) {
    writePicture("latam-ok.svg", Qt::red);
    // The path leads back to a picture that exists, so a null answer means the name was refused
    // and not that nothing was found.
    EXPECT_TRUE(namedImage("../images/latam-ok").isNull());
    EXPECT_TRUE(namedImage("").isNull());
    QFile broken(resources.path() + "/images/latam-broken.svg");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<svg this is not");
    // Closing flushes the buffered bytes; the lookup below could otherwise meet a file without
    // them.
    broken.close();
    EXPECT_TRUE(themedImageNamed("broken").isNull());
    EXPECT_TRUE(renderImage(themedImageNamed("broken")).isNull());  // a null picture draws nothing
}

TEST_F(ThemeTest, PngPicturesTakeTheirDoubleSizeTwinOnHiDpi) {
    writePicture("latam-pic.png", Qt::red, 10, 10);
    writePicture("latam-pic@2x.png", Qt::green, 20, 20);
    // The size stays 10 by 10 points whichever file is used. At scale 2 the drawing is 20 pixels
    // wide, so its middle is (10, 10), and green there shows that the @2x file was taken instead
    // of enlarging the red one.
    const KVImage picture = themedImageNamed("pic.png");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSizeF(10, 10));
    EXPECT_THAT(pixel(renderImage(picture, 1), 5, 5), NearColor(QColor(Qt::red), 2));
    EXPECT_THAT(pixel(renderImage(picture, 2), 10, 10), NearColor(QColor(Qt::green), 2));
}

// Each dock state change asks for its pictures again: the same picture is
// answered without reading the folder a second time, found or not.
TEST_F(ThemeTest, APictureIsReadOnceAndAnsweredAgainAsTheSamePicture) {
    writePicture("latam-connect.png", Qt::red);
    const KVImage first = themedImageNamed("connect");
    EXPECT_TRUE(themedImageNamed("nothing").isNull());
    // The folder is changed behind the cache: the found picture goes away and the missing one
    // appears. Both earlier answers must hold until useTheme is called.
    ASSERT_TRUE(QFile::remove(resources.path() + "/images/latam-connect.png"));
    writePicture("latam-nothing.svg", Qt::green);
    const KVImage again = themedImageNamed("connect");
    EXPECT_TRUE(again.isSameAs(first));
    EXPECT_THAT(pixel(renderImage(again), 5, 5), NearColor(QColor(Qt::red), 2));
    EXPECT_TRUE(themedImageNamed("nothing").isNull());
    useTheme("latam");  // another theme reads the folder anew
    EXPECT_TRUE(themedImageNamed("connect").isNull());
    EXPECT_EQ(themedImageNamed("nothing").name(), "latam-nothing");
}

TEST_F(ThemeTest, ZoneColoursAndGradients) {
    const KVThemeManager& theme = KVThemeManager::shared();
    EXPECT_THAT(theme.titleBarGradient().colorStopAtIndex(0), NearColor(QColor::fromRgbF(0.14f, 0.41f, 0.55f), 1));
    EXPECT_THAT(theme.leftBoxGradient().colorStopAtIndex(1), NearColor(QColor::fromRgbF(0.746f, 0.824f, 0.867f), 1));
    useTheme("kyrauk");
    const KVGradient flat = KVThemeManager::shared().titleBarGradient();
    EXPECT_EQ(flat.colorStopAtIndex(0), flat.colorStopAtIndex(1));
    EXPECT_THAT(KVThemeManager::shared().rightBoxGradient().colorStopAtIndex(0), NearColor(QColor::fromRgbF(0.69f, 0.69f, 0.69f), 1));
}

// Reading stops at the first character that is no hex digit, and the value read so far is the
// colour: "12zz" gives 0x12, which lands in blue, while "zz1234" gives nothing and so black. A
// text too long for a 64-bit integer still gives white.
TEST(HexColor, ReadsSixDigitsAndFallsBackToBlack) {
    const struct {
        const char* text;
        QColor colour;
    } cases[] = {
        {"FFFFFF", QColor(255, 255, 255)}, {"00518c", QColor(0, 81, 140)}, {"00518C", QColor(0, 81, 140)},
        {"0x00517a", QColor(0, 81, 122)},  {"", QColor(0, 0, 0)},         {"zz1234", QColor(0, 0, 0)},
        {"12zz", QColor(0, 0, 0x12)},      {"FFFFFFFFFFFFFFFFFFFFFF", QColor(255, 255, 255)},
    };
    for (const auto& c : cases) EXPECT_EQ(colorWithHexColorString(c.text), c.colour) << c.text;
    // An empty literal makes an empty string that is not null, so the null string is checked
    // apart.
    EXPECT_EQ(colorWithHexColorString(QString()), QColor(0, 0, 0));
}

class ImageAdditionsTest : public ThemeFixture {};

// The inner oval is the text height plus 2, so 13 gives 15, and the ring adds 1 on each side,
// giving 17 with its corner at 64 - 17 = 47. A text 30 wide needs 32, and the added width goes to
// the left because the right and bottom edges stay at 64.
TEST_F(ImageAdditionsTest, BadgeHugsTheLowerRightCornerAndWidensLeft) {
    const BadgeGeometry narrow = badgeGeometry(QSizeF(64, 64), QSizeF(7, 13));
    EXPECT_EQ(narrow.inner.size(), QSizeF(15, 15));  // a circle: d = e = th + 2
    EXPECT_EQ(narrow.outer, QRectF(64 - 15 - 2, 64 - 17, 17, 17));
    const BadgeGeometry wide = badgeGeometry(QSizeF(64, 64), QSizeF(30, 13));
    EXPECT_EQ(wide.outer.right(), 64);
    EXPECT_EQ(wide.outer.bottom(), 64);
    EXPECT_EQ(wide.inner.width(), 32);
    EXPECT_LT(wide.outer.left(), narrow.outer.left());
}

TEST_F(ImageAdditionsTest, BadgeColoursFollowTheZone) {
    writePicture("latam-tile.svg", Qt::black, 64, 64);
    const KVImage tile = themedImageNamed("tile");
    const QImage zone = renderImage(imageWithBadge(tile, "3", BadgeStyle::Zone));
    const QImage plain = renderImage(imageWithBadge(tile, "3", BadgeStyle::Default));
    const QFontMetricsF metrics(badgeFont(11));
    // Computed from the machine's own font metrics, since the oval's place depends on the digit's
    // size and fixed coordinates would not hold for another font.
    const BadgeGeometry g = badgeGeometry(QSizeF(64, 64), QSizeF(metrics.horizontalAdvance("3"), metrics.height()));
    // Inside the inner oval beside the digit, and on the one-point ring.
    const QPoint centreSide(int(g.inner.left() + 3), int(g.inner.center().y()));
    const QPoint ring(int(g.outer.center().x()), int(g.outer.bottom() - 0.5));
    EXPECT_THAT(pixel(zone, centreSide.x(), centreSide.y()), NearColor(QColor(81, 198, 217), 20));
    EXPECT_THAT(pixel(zone, ring.x(), ring.y()), NearColor(QColor(Qt::white), 60));
    EXPECT_THAT(pixel(plain, centreSide.x(), centreSide.y()), NearColor(QColor(Qt::white), 20));
    EXPECT_THAT(pixel(plain, ring.x(), ring.y()), NearColor(QColor(0, 0, 255), 60));
    EXPECT_THAT(pixel(zone, 5, 5), NearColor(QColor(Qt::black), 1));  // the picture stays
    EXPECT_EQ(badgeStyleForZone("LATAM"), BadgeStyle::Zone);
    EXPECT_EQ(badgeStyleForZone("kyrauk"), BadgeStyle::Default);
}

// The two functions differ on "0": imageWithBadge draws it, iconWithBadge treats it as no badge.
// The icon is 128 points wide, so (120, 120) there is the same spot as (60, 60) on the tile.
TEST_F(ImageAdditionsTest, EmptyBadgesAndTheZeroIcon) {
    writePicture("latam-tile.svg", Qt::black, 64, 64);
    const KVImage tile = themedImageNamed("tile");
    const QImage corner = renderImage(imageWithBadge(tile, ""));
    EXPECT_THAT(pixel(corner, 60, 60), NearColor(QColor(Qt::black), 1));
    EXPECT_THAT(pixel(renderImage(imageWithBadge(tile, "0", BadgeStyle::Zone)), 60, 55),
                testing::Not(NearColor(QColor(Qt::black), 1)));  // "0" is drawn
    const KVImage icon = iconWithBadge(tile, "0");
    EXPECT_EQ(icon.size(), QSizeF(128, 128));
    EXPECT_THAT(pixel(renderImage(icon), 120, 120), NearColor(QColor(Qt::black), 1));  // no badge
    EXPECT_TRUE(imageWithBadge(KVImage(), "3").isNull());
}

TEST_F(ImageAdditionsTest, OverlaysTintOnlyOpaquePixels) {
    QImage half(20, 20, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    // The temporary painter ends with this statement, so the image is free again before it is made
    // into a picture.
    QPainter(&half).fillRect(0, 0, 10, 20, QColor(0, 0, 200));
    const KVImage picture = KVImage::fromImage(half);
    const QImage lighter = renderImage(lighterImage(picture));
    const QImage darker = renderImage(darkerImage(picture));
    // Lighter mixes in half white, so 0 becomes 128 and 200 becomes 228; darker mixes in half
    // black, so 200 becomes 100. Transparent pixels must keep alpha 0, or the picture would show
    // as a filled rectangle.
    EXPECT_THAT(pixel(lighter, 5, 5), NearColor(QColor(128, 128, 228), 2));
    EXPECT_THAT(pixel(darker, 5, 5), NearColor(QColor(0, 0, 100), 2));
    EXPECT_EQ(pixel(lighter, 15, 5).alpha(), 0);
    EXPECT_EQ(pixel(renderImage(tintedImageWithColor(picture, QColor(255, 255, 255, 128))), 15, 5).alpha(), 0);
}

TEST_F(ImageAdditionsTest, StateCompanionsOrLighterAndDarkerCopies) {
    writePicture("latam-trafficButton.svg", QColor(0, 0, 200));
    writePicture("latam-trafficButton_rolled.svg", Qt::green);
    writePicture("latam-plain.svg", QColor(0, 0, 200));
    // Companions are looked up one by one: this picture has just a rolled file, so its pressed
    // form is still a darker copy. The plain picture has none, and its rolled and disabled forms
    // are lighter copies.
    const StateImages withCompanion = stateImagesWithFallback(themedImageNamed("trafficButton"));
    EXPECT_EQ(withCompanion.rolled.name(), "latam-trafficButton_rolled");
    EXPECT_THAT(pixel(renderImage(withCompanion.pressed), 5, 5), NearColor(QColor(0, 0, 100), 2));
    const StateImages fallback = stateImagesWithFallback(themedImageNamed("plain"));
    EXPECT_THAT(pixel(renderImage(fallback.rolled), 5, 5), NearColor(QColor(128, 128, 228), 2));
    EXPECT_THAT(pixel(renderImage(fallback.disabled), 5, 5), NearColor(QColor(128, 128, 228), 2));
}

}  // namespace
