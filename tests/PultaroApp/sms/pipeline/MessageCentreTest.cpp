// The message centre chosen for new PDUs.

#include <gtest/gtest.h>

#include "PultaroApp/sms/pipeline/MessageCentre.h"

namespace {

// Runs currentSMSC over a table of centre lists and settings. The user's own value wins, even when
// empty; next comes a non-empty "any" entry; only then does the prepaid state pick "prepay" or
// "postpay", and an absent entry gives an empty text. Each case also checks whether the prepaid
// state was asked for.
TEST(MessageCentre, ChoosesByKindPrepaidStateAndTheUsersOwn) {
    struct Case {
        const char* name;
        QMap<QString, QString> centres;
        bool prepaid;
        std::optional<QString> custom;
        QString expected;
        bool prepaidAsked;
    };
    const QMap<QString, QString> all{{"any", "+1"}, {"prepay", "+2"}, {"postpay", "+3"}};
    const QMap<QString, QString> byContract{{"any", ""}, {"prepay", "+2"}, {"postpay", "+3"}};
    const Case cases[] = {
        {"any wins without asking", all, true, std::nullopt, "+1", false},
        {"empty any: prepaid", byContract, true, std::nullopt, "+2", true},
        {"empty any: postpaid", byContract, false, std::nullopt, "+3", true},
        {"missing entry", {{"prepay", "+2"}}, false, std::nullopt, "", true},
        {"no centres at all", {}, true, std::nullopt, "", true},
        {"the user's own", all, false, QString("+9"), "+9", false},
        {"the user's own, empty", all, false, QString(""), "", false},
    };
    for (const Case& c : cases) {
        bool asked = false;
        const QString centre = pn::sms::currentSMSC(
            c.centres,
            [&] {
                // Noted inside the callback, so a centre found without needing the prepaid state
                // leaves it false.
                asked = true;
                return c.prepaid;
            },
            c.custom);
        EXPECT_EQ(centre, c.expected) << c.name;
        EXPECT_EQ(asked, c.prepaidAsked) << c.name;
    }
}

}  // namespace
