// The tariff menu's text: which lines are links and with which value, and
// which answers cannot be shown as a menu.
#include <gtest/gtest.h>

#include "PultaroApp/services/planmanager/PlanMenuText.h"

namespace {

using pn::PlanAnswerFault;
using pn::PlanMenuLine;

// The link is the whole run of leading digits, so "12 Roaming" links to "12" and not to "1". The
// text keeps its digits as well: the link is a copy, not a part cut from the line. A line without
// a number, like the heading, stays in the list in its place with no link.
TEST(PlanMenuText, NumberedLinesLinkToAllTheirDigits) {
    const QList<PlanMenuLine> lines =
        pn::planMenuLines(QStringLiteral("Planes Norvane\n1 Saldo\n2 Paquetes\n12 Roaming"));
    const QList<PlanMenuLine> expected{{QStringLiteral("Planes Norvane"), std::nullopt},
                                       {QStringLiteral("1 Saldo"), QStringLiteral("1")},
                                       {QStringLiteral("2 Paquetes"), QStringLiteral("2")},
                                       {QStringLiteral("12 Roaming"), QStringLiteral("12")}};
    EXPECT_EQ(lines, expected);
}

// A line is a link only when digits stand at its very first character and a space or a tab comes
// right after them. What follows the blank does not matter: "12 " links although no label comes
// after it.
TEST(PlanMenuText, WhatMakesALineALink) {
    const struct {
        const char* line;
        // The value is text, not a number, so "007" must come back with both zeros.
        std::optional<QString> link;
    } cases[] = {
        {"3. Ayuda", std::nullopt},  // a full stop after the digits
        {"3.Ayuda", std::nullopt},
        {"12", std::nullopt},  // digits with nothing after them
        {"12 ", QStringLiteral("12")},
        {"7\tVolver", QStringLiteral("7")},
        {"007 Bonos", QStringLiteral("007")},
        {" 1 Saldo", std::nullopt},  // a blank first
        {"Menu 1 Saldo", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const QList<PlanMenuLine> lines = pn::planMenuLines(QString::fromUtf8(c.line));
        // Stops the test before lines[0] is read from an empty list. The "" case also shows that
        // an empty answer gives one empty line, not an empty list.
        ASSERT_EQ(lines.size(), 1) << c.line;
        EXPECT_EQ(lines[0].link, c.link) << c.line;
    }
}

// All the answers are compared with one list, so a carriage return left at the end of a text
// fails, and so does an empty line made between CR and LF.
TEST(PlanMenuText, EveryKindOfLineBreakSplitsTheAnswer) {
    const QList<PlanMenuLine> expected{{QStringLiteral("Planes"), std::nullopt},
                                       {QStringLiteral("1 Saldo"), QStringLiteral("1")},
                                       {QStringLiteral("12 Roaming"), QStringLiteral("12")}};
    const struct {
        const char* name;
        const char* answer;
    } cases[] = {
        {"CR LF", "Planes\r\n1 Saldo\r\n12 Roaming"},
        {"LF", "Planes\n1 Saldo\n12 Roaming"},
        {"bare CR", "Planes\r1 Saldo\r12 Roaming"},
        {"mixed", "Planes\r1 Saldo\r\n12 Roaming"},
    };
    for (const auto& c : cases) EXPECT_EQ(pn::planMenuLines(QString::fromUtf8(c.answer)), expected) << c.name;

    // The text splits into "Planes", "" and "", as the part after the last break counts as a line
    // too. If CR and LF were counted apart there would be five lines.
    const QList<PlanMenuLine> trailing = pn::planMenuLines(QStringLiteral("Planes\r\n\r\n"));
    ASSERT_EQ(trailing.size(), 3) << "CR LF is one break, each ends a line";
    EXPECT_EQ(trailing[1].text, QString());
    EXPECT_EQ(trailing[2].text, QString());
}

// A fault comes either from the outcome of the request or, when text did arrive, from the text
// itself. Tab, CR and LF are control characters too but are allowed, as a menu needs them. U+FFFD
// is what Unicode decoders put in place of bytes they cannot read, so it marks a garbled answer.
// An expected std::nullopt means that the answer can be shown, and plain words about errors are no
// fault.
TEST(PlanMenuText, AnswersThatCannotBeShownAsAMenu) {
    const struct {
        pn::UssdReply answer;
        std::optional<PlanAnswerFault> fault;
    } cases[] = {
        {std::nullopt, PlanAnswerFault::Empty},
        {pn::UssdReply::failed(pn::UssdReply::Outcome::Refused), PlanAnswerFault::Refused},
        {pn::UssdReply::failed(pn::UssdReply::Outcome::NoAnswer), PlanAnswerFault::NoAnswer},
        {pn::UssdReply::failed(pn::UssdReply::Outcome::Undecodable), PlanAnswerFault::Garbled},
        {QString(), PlanAnswerFault::Empty},
        {QStringLiteral(" \r\n "), PlanAnswerFault::Empty},
        {QStringLiteral("Saldo \uFFFD\uFFFD"), PlanAnswerFault::Garbled},
        {QStringLiteral("1 Saldo\x01\x02"), PlanAnswerFault::Garbled},
        {QStringLiteral("1 Saldo\u0085"), PlanAnswerFault::Garbled},  // C1 controls, first and last
        {QStringLiteral("\u009F1 Saldo"), PlanAnswerFault::Garbled},
        {QStringLiteral("1 Saldo \u00A0\u00E1"), std::nullopt},  // Latin-1 letters past them
        {QStringLiteral("Planes\r\n1 Saldo\t(MXN)"), std::nullopt},
        {QStringLiteral("Errores frecuentes"), std::nullopt},
    };
    for (const auto& c : cases) {
        // The text is optional and is missing when the request failed, so the message tests it
        // before reading it.
        EXPECT_EQ(pn::planAnswerFault(c.answer), c.fault)
            << (c.answer.text ? c.answer.text->toStdString() : "(none)") << " outcome " << int(c.answer.outcome);
    }
}

}  // namespace
