// What a petition shows: the menu of each kind with its actions, in order,
// or the address a pressed web link opens at once (only an address the
// system may safely open).

#include <gtest/gtest.h>

#include <QString>
#include <QUrl>

#include "PultaroApp/sms/render/PetitionMenu.h"
#include "RenderPrinters.h"

namespace {

using pn::sms::PetitionAction;
using pn::sms::PetitionKind;
using pn::sms::PetitionMenuEntry;

// These three kinds have a menu; OpenWebAddress, which has none, is tested next. The entries are
// compared as a whole vector, so a changed order, text key or action fails. openAtOnce must stay
// unset, or showing a menu would also open something.
TEST(PetitionMenuTest, EachKindShowsItsMenuUnderTheValue) {
    struct MenuCase {
        PetitionKind kind;
        QString value;
        std::vector<PetitionMenuEntry> entries;
    };
    const MenuCase cases[] = {
        {PetitionKind::EmailAddress,
         "ana@correo.mx",
         {{"window.sms.parse.send.email", PetitionAction::SendEmail},
          {"window.sms.parse.add.agenda", PetitionAction::AddEmailToContacts},
          {"window.sms.parse.assign.contact", PetitionAction::AssignToContact}}},
        {PetitionKind::PhoneNumber,
         "+5215512345678",
         {{"window.sms.parse.send.sms", PetitionAction::NewMessageToNumber},
          {"window.sms.parse.add.agenda", PetitionAction::AddNumberToContacts},
          {"window.sms.parse.assign.contact", PetitionAction::AssignToContact}}},
        {PetitionKind::WebAddressMenu,
         "http://www.ejemplo.com",
         {{"window.sms.parse.abrir.url", PetitionAction::OpenAddress},
          {"window.sms.parse.add.favourites", PetitionAction::AddToFavourites}}},
    };
    for (const MenuCase& c : cases) {
        const pn::sms::PetitionMenu menu = pn::sms::petitionMenu({c.kind, c.value});
        EXPECT_EQ(menu.heading, c.value);
        EXPECT_EQ(menu.entries, c.entries) << c.value.toStdString();
        EXPECT_EQ(menu.openAtOnce, std::nullopt);
    }
}

// The reverse of the menu kinds: no heading and no entries, only the address, with its query kept.
TEST(PetitionMenuTest, PressedWebAddressOpensAtOnceWithoutMenu) {
    const pn::sms::PetitionMenu menu =
        pn::sms::petitionMenu({PetitionKind::OpenWebAddress, QStringLiteral("http://www.ejemplo.com/a?b=1")});
    EXPECT_TRUE(menu.heading.isEmpty());
    EXPECT_TRUE(menu.entries.empty());
    EXPECT_EQ(menu.openAtOnce, QUrl(QStringLiteral("http://www.ejemplo.com/a?b=1")));
}

TEST(PetitionMenuTest, OnlyWebAndMailAddressesOpen) {
    const char* opened[] = {"http://www.ejemplo.com", "HTTPS://ejemplo.com/x", "ftp://archivos.ejemplo.org/a",
                            "mailto:ana@correo.mx"};
    for (const char* address : opened)
        EXPECT_EQ(pn::sms::openableAddress(QString::fromLatin1(address)), QUrl(QString::fromLatin1(address)))
            << address;
    const char* refused[] = {
        "javascript:alert(1)", "file:///etc/passwd", "http://", "mailto:",
        "ejemplo.com",         "http://ejemplo com", "",        "pultaro-sms://petition?kind=4&value=x"};
    for (const char* address : refused) {
        EXPECT_EQ(pn::sms::openableAddress(QString::fromLatin1(address)), std::nullopt) << address;
        // The menu has to apply the same rule as openableAddress: a pressed link with a refused
        // address leaves openAtOnce unset instead of passing the address on.
        EXPECT_EQ(
            pn::sms::petitionMenu({PetitionKind::OpenWebAddress, QString::fromLatin1(address)}).openAtOnce,
            std::nullopt)
            << address;
    }
}

}  // namespace
