// The length count the compose views show: characters left in the last part
// and the number of parts, always as the encoder then splits the text.

#include <gtest/gtest.h>

#include <optional>

#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/sms/codec/PNPDUCodec.h"

namespace {

using Size = PNPDUCodec::MessageSize;

const QString kCyrillic = QString::fromUtf8("д");
const QString kEuro = QString::fromUtf8("€");
const QString kSmiley = QString::fromUtf8("\U0001F600");

PNPDUCodec codecWithGsmMethod(std::optional<QString> method) {
    return PNPDUCodec([method](const QString& marker) {
        return marker == KVGSM7EncodingMarker ? method : std::optional<QString>();
    });
}

TEST(MessageSize, CountsAsTheEncoderSplits) {
    const struct {
        const char* name;
        QString text;
        Size size;
    } cases[] = {
        {"empty", "", {160, 1}},
        {"160 septets", QString("a").repeated(160), {0, 1}},
        {"161 septets", QString("a").repeated(161), {145, 2}},
        {"159 letters and a euro", QString("a").repeated(159) + kEuro, {145, 2}},
        {"two full parts", QString("a").repeated(306), {0, 2}},
        {"one more", QString("a").repeated(307), {152, 3}},
        // The first part stops before the euro's escape, so the second holds 12.
        {"escape at the cut", QString("a").repeated(152) + kEuro + QString("b").repeated(10), {141, 2}},
        {"\"?\" stays GSM", "what?", {155, 1}},
        {"70 UCS-2 units", kCyrillic.repeated(70), {0, 1}},
        {"71 UCS-2 units", kCyrillic.repeated(71), {63, 2}},
        // In UCS-2 the euro is one unit like any other character.
        {"euro in UCS-2", kCyrillic.repeated(69) + kEuro, {0, 1}},
        {"euros in UCS-2", kCyrillic + kEuro.repeated(69), {0, 1}},
        // The first part stops before the smiley, so the second holds 5 units.
        {"surrogate pair at the cut", kCyrillic.repeated(66) + kSmiley + kCyrillic.repeated(3), {62, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PNPDUCodec codec;
        EXPECT_EQ(codec.sizeOfMessage(c.text, false), c.size);
        EXPECT_EQ(codec.encodeUserData(c.text, false).size(), size_t(c.size.parts));
    }
}

// Every length around the cuts, with extension characters and surrogate
// pairs at every position: the count never disagrees with the parts sent.
TEST(MessageSize, AgreesWithTheEncoderAroundEveryCut) {
    PNPDUCodec codec;
    for (int length = 140; length <= 480; ++length) {
        QString gsm;
        QString ucs2 = kCyrillic;
        for (int i = 0; i < length; ++i) {
            gsm += i % 5 == 3 ? kEuro : QStringLiteral("a");
            ucs2 += i % 7 == 2 ? kSmiley : kEuro;
        }
        for (const QString& text : {gsm, ucs2, ucs2.left(length / 3)}) {
            const std::vector<PNPDUCodec::UserDataPart> parts = codec.encodeUserData(text, false);
            const Size size = codec.sizeOfMessage(text, false);
            ASSERT_EQ(size_t(size.parts), parts.size()) << length;
            // The last part's own septets or units, header and fill aside.
            const bool ucs2Text = codec.encodigForMessage(text) == KVUCS2EncodingMarker;
            const int header = parts.size() > 1 ? (ucs2Text ? 6 : 7) : 0;
            const int used = ucs2Text ? (parts.back().length - header) / 2 : parts.back().length - header;
            const int room = parts.size() > 1 ? (ucs2Text ? 67 : 153) : (ucs2Text ? 70 : 160);
            ASSERT_EQ(size.charactersLeft, room - used) << length;
        }
    }
}

TEST(MessageSize, CountsTheDeliveryPrefix) {
    PNPDUCodec codec = codecWithGsmMethod(QStringLiteral("prefix:*N#"));
    EXPECT_EQ(codec.sizeOfMessage(QString("a").repeated(157), true), (Size{0, 1}));
    EXPECT_EQ(codec.sizeOfMessage(QString("a").repeated(158), true), (Size{145, 2}));
    EXPECT_EQ(codec.sizeOfMessage(QString("a").repeated(158), false), (Size{2, 1}));
    // The prefix of the other encoding does not apply to a UCS-2 text.
    EXPECT_EQ(codec.sizeOfMessage(kCyrillic.repeated(70), true), (Size{0, 1}));
}

}  // namespace
