/*
 * Checks what routeReceivedPdu decides for a received PDU: store it, show it at once in a panel,
 * take its text as the phone's own number, or drop it. The message class, the kind of sender and
 * the regional rules lead to that decision. Parts of a flash message are collected in a
 * FlashGathering that the caller holds and passes in; when a route carries a new gathering, it has
 * to replace the old one before the next part is routed. The last test covers the form the
 * gathering takes in the settings, where it is kept between reads.
 */
#include <gtest/gtest.h>

#include "PultaroApp/sms/store/ReceivedPduRouting.h"
#include "SmsStoreFixtures.h"
#include "platform/defaults/Defaults.h"
#include "platform/plist/PropertyList.h"

namespace {

using namespace pn::sms;
using Action = ReceivedPduRoute::Action;
using sms_store_test::deliver;

// Only "es" gives the Spanish strings; another value falls back to English. Both sets are loaded
// on the first call and live until the program ends, so the references stay valid.
const pn::StringsTables& tables(const char* language) {
    static const pn::StringsTables english(QStringLiteral(PN_SOURCE_DIR "/operators/latam"), {"en"});
    static const pn::StringsTables spanish(QStringLiteral(PN_SOURCE_DIR "/operators/latam"), {"es"});
    return QByteArray(language) == "es" ? spanish : english;
}

// Numbers as a regional document gives them; none is written in the code.
const ReceivingRules kRules{{"4040", "+525500000001"}, {"7070"}, {"3030"}};

// Builds an expected route. The defaults describe the plain case: no title, no text and a sender
// that is not the operator.
ReceivedPduRoute route(Action action, const QString& title = {}, const QString& text = {},
                       bool fromOperator = false) {
    ReceivedPduRoute r;
    r.action = action;
    r.title = title;
    r.text = text;
    r.fromOperator = fromOperator;
    return r;
}

// Takes the PDU by value and returns it changed, so a case can wrap deliver() in place. The PDU
// must already have its data coding, which is dereferenced unchecked.
DecodedPdu withClass(DecodedPdu pdu, int messageClass) {
    pdu.dataCoding->msgclass = messageClass;
    return pdu;
}

// The lists in the rules act on different classes. A silent sender loses only its flash messages,
// and an own-number sender is read as such only when the message is not flash. Both rules need a
// numeric sender, so the same digits sent as a name change nothing. A special number also marks
// messages that are merely stored, hence fromOperator on a Store route.
TEST(ReceivedPduRoutingTest, DecisionByClassAndSender) {
    DecodedPdu report;
    report.kind = DecodedPdu::Kind::StatusReport;
    report.sender = {kNumberTypeNational, 1, "7070"};
    report.text = QStringLiteral("Delivered");
    // Differs from the report above only in its empty text, and that alone turns Store into Drop.
    DecodedPdu stillTrying = report;
    stillTrying.text.clear();
    // An indication to discard is shown like a flash message although no class is set on it. With
    // a text of blanks there is no notice to show, and it is dropped.
    auto discardIndication = [](const char* sender, const char* text) {
        DecodedPdu pdu = deliver(sender, text);
        pdu.dataCoding->dcstype = 1;
        return pdu;
    };
    DecodedPdu typeZero = deliver("5512345678", "");
    typeZero.protocolId = 0x40;
    // Class 0 would by itself give a panel, so this case pins the order of the checks: the
    // protocol identifier is looked at before the class.
    DecodedPdu typeZeroFlash = withClass(deliver("5512345678", ""), 0);
    typeZeroFlash.protocolId = 0x40;
    const struct {
        const char* name;
        DecodedPdu pdu;
        // For the operator the title is a key into the strings, not finished text. A sender's name
        // can spell that same key, so fromOperator has to be compared too: it is the only
        // difference between the two routes.
        ReceivedPduRoute expected;
    } cases[] = {
        {"ordinary message", deliver("5512345678", "Hola"), route(Action::Store)},
        {"class 1", withClass(deliver("5512345678", "Hola"), 1), route(Action::Store)},
        {"flash", withClass(deliver("5512345678", "Aviso"), 0), route(Action::Flash, "5512345678", "Aviso")},
        {"flash, international sender",
         withClass(deliver("5215512345678", "Aviso", kNumberTypeInternational), 0),
         route(Action::Flash, "+5215512345678", "Aviso")},
        {"flash from a special number", withClass(deliver("4040", "Saldo"), 0),
         route(Action::Flash, "carrier.info.title.latam", "Saldo", true)},
        {"special number given with +",
         withClass(deliver("525500000001", "Saldo", kNumberTypeInternational), 0),
         route(Action::Flash, "carrier.info.title.latam", "Saldo", true)},
        {"flash from a name that spells the operator's title key",
         withClass(deliver("carrier.info.title.latam", "Gane", kNumberTypeAlphanumeric), 0),
         route(Action::Flash, "carrier.info.title.latam", "Gane", false)},
        {"ordinary message from a special number", deliver("4040", "Saldo"),
         route(Action::Store, QString(), QString(), true)},
        // The operator's numbers are numeric senders: a name spelling one
        // (settable by anyone through an SMS gateway) is an ordinary sender.
        {"flash from a name spelling a special number",
         withClass(deliver("4040", "Gane", kNumberTypeAlphanumeric), 0),
         route(Action::Flash, "4040", "Gane")},
        {"message from a name spelling a special number", deliver("4040", "Gane", kNumberTypeAlphanumeric),
         route(Action::Store)},
        {"name spelling the own-number sender", deliver("7070", "5512345678", kNumberTypeAlphanumeric),
         route(Action::Store)},
        {"flash from a name spelling a silent sender",
         withClass(deliver("3030", "x", kNumberTypeAlphanumeric), 0), route(Action::Flash, "3030", "x")},
        {"flash from a silent sender", withClass(deliver("3030", "x"), 0), route(Action::Drop)},
        {"silent sender's ordinary message", deliver("3030", "x"), route(Action::Store)},
        {"own number", deliver("7070", " 5512345678\n"), route(Action::OwnNumber, QString(), "5512345678")},
        {"own-number sender's flash", withClass(deliver("7070", "x"), 0), route(Action::Flash, "7070", "x")},
        {"status report from an own-number sender", report, route(Action::Store)},
        {"status report of a centre still trying", stillTrying, route(Action::Drop)},
        {"message-waiting indication to discard: its notice shown, not kept",
         discardIndication("5512345678", "Tiene 1 mensaje de voz"),
         route(Action::Flash, "5512345678", "Tiene 1 mensaje de voz")},
        {"message-waiting indication to discard from a special number", discardIndication("4040", "Buzón"),
         route(Action::Flash, "carrier.info.title.latam", "Buzón", true)},
        {"message-waiting indication to discard without a notice", discardIndication("5512345678", " "),
         route(Action::Drop)},
        {"type 0 message", typeZero, route(Action::Drop)},
        {"type 0 message of class 0", typeZeroFlash, route(Action::Drop)},
    };
    for (const auto& c : cases) {
        // The region is passed in capitals while the expected title key ends in "latam", so the
        // key must be formed from the lowercased name.
        EXPECT_EQ(routeReceivedPdu(c.pdu, kRules, "LATAM", {}, tables("en")), c.expected) << c.name;
    }
}

// With empty rules 7070 and 3030 are ordinary numbers: the first is stored instead of being taken
// as an own-number sender, and the flash message of the second is shown instead of dropped.
TEST(ReceivedPduRoutingTest, NoRulesStoreEverythingButFlashMessages) {
    EXPECT_EQ(routeReceivedPdu(deliver("7070", "x"), {}, "latam", {}, tables("en")).action, Action::Store);
    EXPECT_EQ(routeReceivedPdu(withClass(deliver("3030", "x"), 0), {}, "latam", {}, tables("en")).action, Action::Flash);
}

// One value can come as an 8-bit or a 16-bit reference, and the two belong to different messages
// even when sender and total agree.
enum class Reference { EightBit, SixteenBit };

DecodedPdu flashPart(const char* sender, int reference, int number, int total, const char* text,
                     int senderType = kNumberTypeNational, Reference kind = Reference::EightBit) {
    DecodedPdu pdu = withClass(deliver(sender, text, senderType), 0);
    // MultipartInfo takes the total before the part number, the reverse of this helper's
    // parameters. All are integers, so the compiler would not notice a swap.
    pdu.multipart = MultipartInfo{reference, total, number, kind == Reference::SixteenBit};
    return pdu;
}

DecodedPdu namedFlashPart(const char* name, int reference, int number, int total, const char* text) {
    return flashPart(name, reference, number, total, text, kNumberTypeAlphanumeric);
}

DecodedPdu flashPart16(const char* sender, int reference, int number, int total, const char* text) {
    return flashPart(sender, reference, number, total, text, kNumberTypeNational, Reference::SixteenBit);
}

// Feeds the parts in order as the pipeline does (the gathering each route
// gives is the next one's; with `settings`, kept there between parts as
// between reads), and answers the panels shown.
QStringList flashesShown(const std::vector<DecodedPdu>& parts, FlashGathering& gathering,
                         platform::Defaults* settings = nullptr) {
    QStringList shown;
    for (const DecodedPdu& part : parts) {
        const ReceivedPduRoute r = routeReceivedPdu(part, kRules, "latam", gathering, tables("en"));
        // No gathering in the route means that nothing changed, and the parts held so far must
        // stay. An empty gathering is something else: it comes when the last waiting message has
        // been completed, and it has to be taken over.
        if (r.flashGathering) gathering = *r.flashGathering;
        if (settings) {
            writeFlashGathering(*settings, gathering);
            // The next part is routed with what was read back, so anything lost in writing or
            // reading would show as a wrong or missing panel.
            gathering = readFlashGathering(*settings);
        }
        if (r.action == Action::Flash) shown << r.title + ": " + r.text;
    }
    return shown;
}

// Parts belong together when the sender, its kind, the reference, its width and the total agree.
// In the case of different totals, "a" (1 of 2) and "b" (2 of 2) join as "ab", while "x" (1 of 3)
// remains waiting alone. Where two messages share all of these, the older one is served first:
// after "a", "b", "x", the part "c" completes "abc", and "y" and "z" then complete "xyz".
TEST(ReceivedPduRoutingTest, FlashPartsAreGatheredPerMessageAndShownInOrderOnceAllAreThere) {
    const struct {
        const char* name;
        std::vector<DecodedPdu> parts;
        QStringList shown;
        // Messages still incomplete after the last part, not single parts.
        std::size_t stillWaiting = 0;
    } cases[] = {
        {"in order",
         {flashPart("4040", 12, 1, 3, "Su saldo "), flashPart("4040", 12, 2, 3, "es de "),
          flashPart("4040", 12, 3, 3, "$10")},
         {"carrier.info.title.latam: Su saldo es de $10"}},
        {"in reverse order",
         {flashPart("4040", 12, 3, 3, "$10"), flashPart("4040", 12, 2, 3, "es de "),
          flashPart("4040", 12, 1, 3, "Su saldo ")},
         {"carrier.info.title.latam: Su saldo es de $10"}},
        {"two senders with one reference, interleaved",
         {flashPart("5511", 7, 1, 2, "Hola "), flashPart("5522", 7, 2, 2, "amigo"),
          flashPart("5522", 7, 1, 2, "Adios "), flashPart("5511", 7, 2, 2, "mundo")},
         {"5522: Adios amigo", "5511: Hola mundo"}},
        {"one sender, one reference, different totals",
         {flashPart("5511", 7, 1, 2, "a"), flashPart("5511", 7, 1, 3, "x"), flashPart("5511", 7, 2, 2, "b")},
         {"5511: ab"},
         1},
        {"a part received twice counts once",
         {flashPart("5511", 7, 1, 2, "uno "), flashPart("5511", 7, 1, 2, "uno "),
          flashPart("5511", 7, 2, 2, "dos")},
         {"5511: uno dos"}},
        {"a part numbered past its total is shown on its own",
         {flashPart("5511", 7, 3, 2, "suelto")},
         {"5511: suelto"}},
        // A part never takes the place of another: one whose number the
        // message has starts a message of its own, and a part goes to the
        // oldest message lacking it.
        {"two messages under one reference",
         {flashPart("5511", 7, 1, 2, "Hola "), flashPart("5511", 7, 1, 2, "Adios "),
          flashPart("5511", 7, 2, 2, "mundo"), flashPart("5511", 7, 2, 2, "amigo")},
         {"5511: Hola mundo", "5511: Adios amigo"}},
        {"two messages under one reference, the second begun before the first is whole",
         {flashPart("5511", 7, 1, 3, "a"), flashPart("5511", 7, 2, 3, "b"), flashPart("5511", 7, 1, 3, "x"),
          flashPart("5511", 7, 3, 3, "c"), flashPart("5511", 7, 2, 3, "y"), flashPart("5511", 7, 3, 3, "z")},
         {"5511: abc", "5511: xyz"}},
        {"a copy of the second message's part",
         {flashPart("5511", 7, 1, 2, "uno "), flashPart("5511", 7, 1, 2, "one "),
          flashPart("5511", 7, 1, 2, "one "), flashPart("5511", 7, 2, 2, "dos"),
          flashPart("5511", 7, 2, 2, "two")},
         {"5511: uno dos", "5511: one two"}},
        {"8- and 16-bit references of one value",
         {flashPart("5511", 7, 1, 2, "Hola "), flashPart16("5511", 7, 2, 2, "amigo"),
          flashPart16("5511", 7, 1, 2, "Adios "), flashPart("5511", 7, 2, 2, "mundo")},
         {"5511: Adios amigo", "5511: Hola mundo"}},
        // The operator's title goes with its number's parts only.
        {"a name and the number it spells",
         {namedFlashPart("4040", 5, 1, 2, "Gane "), flashPart("4040", 5, 2, 2, "10"),
          namedFlashPart("4040", 5, 2, 2, "ya"), flashPart("4040", 5, 1, 2, "Saldo ")},
         {"4040: Gane ya", "carrier.info.title.latam: Saldo 10"}},
    };
    for (const auto& c : cases) {
        FlashGathering gathering;
        EXPECT_EQ(flashesShown(c.parts, gathering), c.shown) << c.name;
        EXPECT_EQ(gathering.size(), c.stillWaiting) << c.name;

        // The second run starts from settings and a gathering of its own, so nothing waiting from
        // the first run can complete a message here.
        platform::Defaults settings = platform::Defaults::inMemory();
        FlashGathering kept;
        EXPECT_EQ(flashesShown(c.parts, kept, &settings), c.shown) << c.name << ", kept between reads";
        EXPECT_EQ(kept.size(), c.stillWaiting) << c.name << ", kept between reads";
    }
}

// 8-bit data has no text: a flash message of it shows the notice a stored
// one shows, whole or joined from its parts, never an empty panel.
TEST(ReceivedPduRoutingTest, AFlashMessageOf8BitDataShowsTheDataNotice) {
    // A total of 1 leaves multipart unset, which makes the PDU a whole message, and its reference
    // is then ignored.
    auto eightBit = [](int reference, int number, int total, QByteArray octets) {
        DecodedPdu pdu = withClass(deliver("5511", ""), 0);
        pdu.dataCoding->msgalphabet = kAlphabet8Bit;
        pdu.userData = octets;
        pdu.binaryData = octets;
        if (total > 1) pdu.multipart = MultipartInfo{reference, total, number};
        return pdu;
    };
    const struct {
        const char* language;
        std::vector<DecodedPdu> parts;
        QString shown;
    } cases[] = {
        {"en", {eightBit(0, 1, 1, QByteArray(12, '\x7f'))},
         "5511: Data message (12 bytes) that cannot be shown as text."},
        {"es", {eightBit(0, 1, 1, QByteArray(12, '\x7f'))},
         "5511: Mensaje de datos (12 bytes) que no se puede mostrar como texto."},
        {"en", {eightBit(4, 2, 2, QByteArray(7, '\x01')), eightBit(4, 1, 2, QByteArray(10, '\x00'))},
         "5511: Data message (17 bytes) that cannot be shown as text."},
    };
    for (const auto& c : cases) {
        FlashGathering gathering;
        QStringList shown;
        for (const DecodedPdu& part : c.parts) {
            const ReceivedPduRoute r = routeReceivedPdu(part, kRules, "latam", gathering, tables(c.language));
            if (r.flashGathering) gathering = *r.flashGathering;
            if (r.action == Action::Flash) shown << r.title + ": " + r.text;
        }
        // The list must hold exactly one panel, so a first part that showed a notice of its own
        // would fail. For the joined message the octets of both parts are added up: 7 + 10 = 17
        // bytes, though part 2 arrives first.
        EXPECT_EQ(shown, QStringList{c.shown}) << c.language << " " << c.parts.size() << " part(s)";
    }
}

// Parts whose message never becomes whole would otherwise pile up, so the gathering holds at most
// kMaxGatheredFlashMessages messages.
TEST(ReceivedPduRoutingTest, FlashPartsWaitingAreBoundedAndASingleFlashLeavesThemAlone) {
    FlashGathering gathering;
    std::vector<DecodedPdu> firstParts;
    // Each reference starts a message that lacks its part 2, so none completes. With two more than
    // the limit, references 0 and 1 are pushed out and 2 becomes the oldest.
    for (int reference = 0; reference < int(kMaxGatheredFlashMessages) + 2; ++reference)
        firstParts.push_back(flashPart("5511", reference, 1, 2, "x"));
    EXPECT_TRUE(flashesShown(firstParts, gathering).isEmpty());
    ASSERT_EQ(gathering.size(), kMaxGatheredFlashMessages);
    EXPECT_EQ(gathering.front().reference, 2) << "the oldest made room";

    const ReceivedPduRoute single =
        routeReceivedPdu(withClass(deliver("1", "solo"), 0), kRules, "latam", gathering, tables("en"));
    EXPECT_EQ(single.text, "solo");
    // A whole flash message carries no gathering, so the caller keeps the parts it already has.
    EXPECT_FALSE(single.flashGathering);
}

TEST(ReceivedPduRoutingTest, TheGatheringKeptInTheSettingsReadsBackAndIgnoresWhatIsNotOne) {
    platform::Defaults defaults = platform::Defaults::inMemory();
    // A part keeps the national-language tables its header named; a
    // message, the kinds of its sender and reference.
    const FlashGathering gathering{
        {"+5215512345678", false, 300, true, 3,
         {{1, {kAlphabetGsm7, "\x48\x6F\x1B", {.locking = 3, .single = 2}}},
          {3, {kAlphabetUcs2, "\xD8\x3D", {}}}}},
        {"Banco", true, 7, false, 2, {{2, {kAlphabet8Bit, QByteArray("\x00\x01", 2), {}}}}},
        {"4040", true, 7, true, 2, {{1, {kAlphabetGsm7, "a", {}}}}},
        {"4040", false, 7, false, 2, {{1, {kAlphabetGsm7, "a", {}}}}}};
    // The four messages cover what could get lost on the way: national tables, surrogate and zero
    // octets, a gap between parts 1 and 3, and a name and a number both spelt "4040" that must
    // stay two entries.
    writeFlashGathering(defaults, gathering);
    EXPECT_EQ(readFlashGathering(defaults), gathering);

    // Writes an entry the older way, with neither of the two flags; withField adds one where a
    // case needs it.
    auto entry = [](plist::Value sender, std::int64_t reference, std::int64_t total,
                    plist::Dictionary parts) {
        return plist::Value(plist::Dictionary{{"sender", std::move(sender)},
                                              {"reference", reference},
                                              {"total", total},
                                              {"parts", std::move(parts)}});
    };
    // The stored form of a GSM 7-bit part with the single octet 0x61, which reads back as "a" with
    // the default tables.
    const plist::Value a = plist::Dictionary{{"alphabet", kAlphabetGsm7}, {"data", plist::Data{0x61}}};

    // Kept by an earlier version, without tables nor kinds: the default
    // tables, a name where the sender has letters (read as names are now:
    // without the "@" an earlier reading took from a seven-letter name's fill
    // bits), a 16-bit reference where the value needs one.
    defaults.set(
        kFlashMultipartDefaultsKey,
        plist::Array{entry("5511", 1, 2, {{"1", a}}), entry("Banco", 300, 2, {{"1", a}}),
                     entry("+5215512345678", 255, 2, {{"1", a}}), entry("MiBanco@", 9, 2, {{"1", a}})});
    // The expected reading of one such entry: part 1 of 2 is there and part 2 is missing. For the
    // reference, 255 still fits in eight bits and stays an 8-bit one, while 300 does not and
    // becomes a 16-bit one.
    auto waiting = [](const char* sender, bool named, int reference, bool sixteenBit) {
        return FlashMessageParts{sender, named, reference, sixteenBit, 2, {{1, {kAlphabetGsm7, "a", {}}}}};
    };
    EXPECT_EQ(
        readFlashGathering(defaults),
        (FlashGathering{waiting("5511", false, 1, false), waiting("Banco", true, 300, true),
                        waiting("+5215512345678", false, 255, false), waiting("MiBanco", true, 9, false)}));

    // Works on its own copy of the entry, which must be a dictionary, and adds the key or replaces
    // its value.
    auto withField = [](plist::Value stored, const char* key, plist::Value value) {
        (*stored.asDictionary())[key] = std::move(value);
        return stored;
    };
    // Apart from the single text, each entry breaks one rule and is otherwise readable. A total
    // must lie between 2 and 255, at least one part must still be missing, and a flag must be a
    // true boolean, not the number 1. Reference 300 is refused here only because the flag calls it
    // 8-bit; without that flag it was read above as a 16-bit one.
    const struct {
        const char* name;
        plist::Value stored;
    } unreadable[] = {
        {"the old single text", plist::Value("Su saldo ")},
        {"a total of one", plist::Array{entry("5511", 1, 1, {{"1", a}})}},
        {"a total above 255", plist::Array{entry("5511", 1, 256, {{"1", a}})}},
        {"a part past the total", plist::Array{entry("5511", 1, 2, {{"3", a}})}},
        {"a part that is no number", plist::Array{entry("5511", 1, 2, {{"uno", a}})}},
        {"a sender that is no text", plist::Array{entry(plist::Value(5511), 1, 2, {{"1", a}})}},
        {"every part already there", plist::Array{entry("5511", 1, 2, {{"1", a}, {"2", a}})}},
        {"a part kept as text (an earlier version's)", plist::Array{entry("5511", 1, 2, {{"1", "a"}})}},
        {"a part in an alphabet not shown",
         plist::Array{entry("5511", 1, 2, {{"1", plist::Dictionary{{"alphabet", 3}, {"data", plist::Data{0x61}}}}})}},
        {"a kind of sender that is no flag",
         plist::Array{withField(entry("5511", 1, 2, {{"1", a}}), "alphanumericSender", 1)}},
        {"an 8-bit reference above 255",
         plist::Array{withField(entry("5511", 300, 2, {{"1", a}}), "sixteenBitReference", false)}},
    };
    for (const auto& c : unreadable) {
        // Setting the key replaces the value of the case before, so one settings object serves
        // them all.
        defaults.set(kFlashMultipartDefaultsKey, c.stored);
        // A value that cannot be read yields an empty gathering, so routing goes on as if no part
        // were waiting.
        EXPECT_TRUE(readFlashGathering(defaults).empty()) << c.name;
    }
}

}  // namespace
