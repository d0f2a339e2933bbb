/*
 * Drives the profile editor through its real widgets: a test opens the sheet on a profile, types
 * into fields found by object name, clicks buttons, and then compares the profile's stored fields
 * with what they should be. The fixture supplies the profiles, the parent window and a callback
 * that records how each edit ended. Typed values stay in the sheet until its OK, and values typed
 * in the proxy panel stay there until the panel's own OK hands them to the sheet. A sheet must be
 * open before its fields are looked up, and a test that opens several closes each one before the
 * next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "PultaroApp/preferences/connections/profiles/KVProfileEditorController.h"
#include "PultaroApp/preferences/connections/profiles/ProfileEditorSheet.h"
#include "PultaroApp/preferences/connections/profiles/ProfileEditorTestSupport.h"
#include "PultaroApp/preferences/connections/profiles/ProfileProxyPanel.h"

namespace {

// Widgets cannot be made before a QApplication exists. QApplication keeps references to argc and
// argv, so these are static and outlive the call; the application is made by the first test and
// shared by those that follow.
bool ensureApplication() {
    static int argc = 1;
    static char name[] = "profile_editor_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
    return true;
}

// Replaces the field's text as a user's paste does (a typed edit, not a program's).
void paste(QLineEdit* field, const QString& text) {
    // insert() replaces the selection and emits textEdited, which setText() would not, so filters
    // tied to typing run. An empty text simply deletes the selection.
    field->selectAll();
    field->insert(text);
}

template <typename T>
T* child(QWidget* root, const char* name) {
    // ASSERT_NE works only in functions returning void, so a missing child is recorded with
    // EXPECT_NE and the pointer is returned as found.
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The baseline that the tests compare against after a cancel or a save. One proxy for all
// protocols is switched off so that each protocol's fields in the panel start out enabled.
KVSubProfileFields storedFields() {
    KVSubProfileFields f = fullySetFields();
    f.sameProxyConfiguration = false;
    return f;
}

// Each test gets a fresh world with two profiles: one with every field set, to be edited, and one
// with default fields, which also serves as the name already taken.
class ProfileEditorTest : public ::testing::Test {
  protected:
    ProfileEditorTest() {
        casa = world.add(QStringLiteral("Casa"), storedFields());
        oficina = world.add(QStringLiteral("Oficina"));
        window.resize(640, 480);
        window.show();
    }

    // Opens the sheet for the profile; every end is recorded.
    void open(KVProfilev2* profile, bool isNew = false) {
        editor.beginEditSheet(profile, &window, &world.manager, KVProfileContext{}, isNew,
                              [this](int code, KVProfilev2* edited) {
                                  // The visibility is sampled inside the callback because only
                                  // there can a test tell that the sheet was hidden before the end
                                  // was reported, not just after it.
                                  ends.push_back({code, edited});
                                  sheetVisibleAtEnd = editor.sheet() && editor.sheet()->isVisible();
                              });
        ASSERT_NE(editor.sheet(), nullptr);
    }
    QWidget* sheet() const { return editor.sheet(); }
    QLineEdit* field(const char* name) const { return child<QLineEdit>(editor.sheet(), name); }
    void click(QWidget* root, const char* name) { child<QPushButton>(root, name)->click(); }

    // The code is 1 when the edit was accepted and 0 when it was cancelled or the sheet was
    // closed.
    struct End {
        int code;
        KVProfilev2* profile;
    };

    // Members are built in the order declared, so this must stay above the window, which needs the
    // application. The editor comes after the world and the window it uses, and is therefore
    // destroyed before them.
    bool applicationReady = ensureApplication();
    profileeditortest::ProfileWorld world;
    QWidget window;
    // The text lookup answers the key itself, so the tests compare titles, captions and error
    // texts with keys and depend on no translation.
    KVProfileEditorController editor{[](const QString& key) { return key; }};
    // Bare pointers to profiles whose shared_ptr was handed to the manager, so they are good only
    // while the world lives.
    KVProfilev2* casa = nullptr;
    KVProfilev2* oficina = nullptr;
    std::vector<End> ends;
    bool sheetVisibleAtEnd = false;
};

TEST_F(ProfileEditorTest, OpensWindowModalOnTheWindowFilledFromTheProfile) {
    open(casa);

    EXPECT_EQ(sheet()->parentWidget(), &window);
    EXPECT_EQ(sheet()->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_EQ(field("profileName")->text(), "Casa");
    EXPECT_EQ(field("apn")->text(), "internet.movil.example");
    EXPECT_EQ(field("login")->text(), "usuario");
    EXPECT_EQ(field("password")->text(), "s3cret <&> ñ");
    EXPECT_EQ(field("password")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(child<QCheckBox>(sheet(), "askPassword")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(sheet(), "useDNS")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(sheet(), "useProxy")->isChecked());
    QStringList octets;
    for (const char* name : {"primaryDNS1", "primaryDNS2", "primaryDNS3", "primaryDNS4", "secondaryDNS4"})
        octets << field(name)->text();
    EXPECT_EQ(octets, (QStringList{"10", "0", "0", "1", "2"}));
    EXPECT_EQ(field("searchDomains")->text(), "example.com,example.org");
    EXPECT_EQ(field("proxyAddressField")->text(), "web.proxy");
    EXPECT_EQ(field("proxyPortField")->text(), "8080");
    EXPECT_EQ(child<QTabWidget>(sheet(), "subProfileSectionTabs")->currentIndex(), 0);
    EXPECT_TRUE(field("primaryDNS1")->isEnabled());
    EXPECT_TRUE(ends.empty());
}

// The subzone is matched whatever its case: "GB" and "gb" both give the address caption. The
// special title needs both a new profile and one of the two subzones, so "gb" with an existing
// profile gets the ordinary edit title.
TEST_F(ProfileEditorTest, TitleAndAccessPointCaptionFollowTheSubzone) {
    struct Case {
        const char* subzone;
        bool isNew;
        const char* title;
        const char* apnCaption;
    };
    const Case cases[] = {
        {"mx", true, "window.new.connection.title", "profile.editor.apn"},
        {"GB", true, "window.new.connection.title.uk.de", "window.text.profiles.apnaddress"},
        {"de", true, "window.new.connection.title.uk.de", "profile.editor.apn"},
        {"gb", false, "window.edit.connection.title", "window.text.profiles.apnaddress"},
        {"ar", false, "window.edit.connection.title", "profile.editor.apn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subzone);
        // The subzone is set before opening, so each pass checks the texts of a newly begun edit.
        editor.setSubzone(QString::fromLatin1(c.subzone));
        open(casa, c.isNew);
        EXPECT_EQ(sheet()->windowTitle(), c.title);
        EXPECT_EQ(child<QLabel>(sheet(), "apnText")->text(), c.apnCaption);
        // Ends this edit so that the next pass begins with no sheet open.
        editor.dicardChanges();
    }
}

TEST_F(ProfileEditorTest, AcceptWritesTheTypedValuesAndEndsOnceAfterClosing) {
    open(casa);
    paste(field("profileName"), "Casa nueva");
    paste(field("apn"), "otra.apn");
    // Each paste meets a filter at once: letters drop out of the port, 300 is capped at 255,
    // "0123" ends as 12 and not 123, and text without digits becomes 0.
    paste(field("proxyPortField"), "1a2");
    paste(field("primaryDNS1"), "300");
    paste(field("primaryDNS2"), "0123");
    paste(field("primaryDNS3"), "abc");
    child<QCheckBox>(sheet(), "askPassword")->click();
    EXPECT_EQ(field("proxyPortField")->text(), "12");
    EXPECT_EQ(field("primaryDNS1")->text(), "255");
    EXPECT_EQ(field("primaryDNS2")->text(), "12");
    EXPECT_EQ(field("primaryDNS3")->text(), "0");
    // Nothing reaches the profile before OK.
    EXPECT_EQ(casa->name(), "Casa");
    EXPECT_EQ(casa->subProfile()->fields(), storedFields());

    click(sheet(), "saveChanges");

    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].code, 1);
    EXPECT_EQ(ends[0].profile, casa);
    EXPECT_FALSE(sheetVisibleAtEnd);
    // The sheet object outlives the edit and is only hidden, which is why it can still be asked
    // here.
    EXPECT_FALSE(editor.sheet()->isVisible());
    KVSubProfileFields expected = storedFields();
    expected.apn = "otra.apn";
    expected.httpProxyPort = 12;
    // Joined from the three octets typed above and the untouched fourth one: 255, 12, 0 and 1.
    expected.primaryDNS = "255.12.0.1";
    expected.askPassword = false;
    EXPECT_EQ(casa->name(), "Casa nueva");
    EXPECT_EQ(casa->subProfile()->fields(), expected);
}

// The button and the window's own close must take the same path: one end with code 0 and no field
// written.
TEST_F(ProfileEditorTest, CancelAndClosingTheSheetLeaveTheProfileExactlyAsItWas) {
    for (const bool byClosing : {false, true}) {
        SCOPED_TRACE(byClosing);
        // The count below is per pass, so the end recorded by the previous pass has to go first.
        ends.clear();
        open(casa);
        paste(field("profileName"), "Otro");
        paste(field("login"), "alguien");
        paste(field("secondaryDNS4"), "9");
        paste(field("proxyPortField"), "");
        child<QCheckBox>(sheet(), "useDNS")->click();
        click(sheet(), "openProxyOptions");
        paste(child<QLineEdit>(editor.advancedProxyPanel(), "ftpProxyAddressField"), "x.proxy");
        // The panel's OK only passes its values on to the sheet, so cancelling the sheet
        // afterwards must discard them too.
        click(editor.advancedProxyPanel(), "saveProxyChanges");

        if (byClosing)
            sheet()->close();
        else
            click(sheet(), "dicardChanges");

        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].code, 0);
        EXPECT_EQ(casa->name(), "Casa");
        EXPECT_EQ(casa->subProfile()->fields(), storedFields());
    }
}

TEST_F(ProfileEditorTest, ReopeningForAnotherProfileKeepsNoDigitsOfThePreviousOne) {
    // Stored values the fields cannot show: the fields are emptied, never left as they were.
    struct Case {
        const char* primary;
        const char* secondary;
        int httpPort;
        int ftpPort;
    };
    // Each row holds values that no set of fields can display: too few or too many octets, a
    // negative or too large one, a host name, an empty octet, and ports on either side of the
    // range 1 to 65535.
    const Case cases[] = {
        {"", "", 0, 0},
        {"192.168.1", "8.8.8.8.8", 0, 0},
        {"-1.2.3.4", "300.1.1.1", -1, 70000},
        {"dns.example", "1..2.3", 65536, -8080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.primary);
        KVSubProfileFields f;
        f.useDNS = true;
        f.useProxy = true;
        f.primaryDNS = c.primary;
        f.secondaryDNS = c.secondary;
        f.httpProxyPort = c.httpPort;
        f.ftpProxyPort = c.ftpPort;
        oficina->subProfile()->setFields(f);

        // Opening the fully set profile first puts digits in every field, so a field that the
        // second opening fails to clear shows up.
        open(casa);
        click(sheet(), "dicardChanges");
        open(oficina);
        for (const char* name : {"primaryDNS1", "primaryDNS2", "primaryDNS3", "primaryDNS4", "secondaryDNS1",
                                 "secondaryDNS2", "secondaryDNS3", "secondaryDNS4", "proxyPortField"})
            EXPECT_EQ(field(name)->text(), "") << name;
        click(sheet(), "openProxyOptions");
        EXPECT_EQ(editor.advancedProxyPanel()->portField(2)->text(), "");
        click(editor.advancedProxyPanel(), "dicardProxyChanges");
        // Accepted untouched, the stored values stay as they are.
        click(sheet(), "saveChanges");
        // An empty field that nobody edited must not be written back as 0 or as an empty address:
        // a stored port of 65536 is still 65536 after OK.
        EXPECT_EQ(oficina->subProfile()->fields(), f);
    }
}

TEST_F(ProfileEditorTest, EditsTheSubProfileOfTheContextOnly) {
    auto operatorProfile = std::make_shared<KVSystemProfilev2>(QStringLiteral("Operador"));
    KVSubProfileFields principal;
    principal.selectionCriteria = "default";
    principal.apn = "general.apn";
    KVSubProfileFields matching = principal;
    // The context's IMSI 334010000000001 begins with 33401, so this criterion matches and the
    // second sub-profile is the one edited; the default one must come out unchanged.
    matching.selectionCriteria = "match-imsi:^33401";
    matching.apn = "sim.apn";
    operatorProfile->subProfile()->setFields(principal);
    operatorProfile->addEmptySubProfile()->setFields(matching);
    world.manager.insertObjectInProfilesAtIndex(operatorProfile, 0);

    // Called directly because open() passes an empty context. The end callback is empty here, and
    // saving must cope with that.
    editor.beginEditSheet(operatorProfile.get(), &window, &world.manager,
                          KVProfileContext{"334010000000001", false}, false, {});
    EXPECT_EQ(field("apn")->text(), "sim.apn");
    paste(field("apn"), "nueva.apn");
    click(sheet(), "saveChanges");

    EXPECT_EQ(operatorProfile->subProfiles()[0]->fields(), principal);
    EXPECT_EQ(operatorProfile->subProfiles()[1]->apn(), "nueva.apn");
}

// A refused edit puts back the text from before it: 65536 is one above the highest port, so 8080
// returns, and -5 leaves the octet at 0. Emptying a field is a valid edit, unlike a refused one,
// and is written as port 0.
TEST_F(ProfileEditorTest, RefusedPortsAndOctetsKeepTheFormerText) {
    open(casa);
    paste(field("proxyPortField"), "65536");
    paste(field("primaryDNS2"), "-5");
    EXPECT_EQ(field("proxyPortField")->text(), "8080");
    EXPECT_EQ(field("primaryDNS2")->text(), "0");
    paste(field("proxyPortField"), "");
    paste(field("primaryDNS4"), "");
    click(sheet(), "saveChanges");
    EXPECT_EQ(casa->subProfile()->httpProxyPort(), 0);
    // A half-filled server is no server.
    EXPECT_EQ(casa->subProfile()->primaryDNS(), "");
}

TEST_F(ProfileEditorTest, AnotherProfilesNameIsRefusedWithError250AndTheSheetStays) {
    open(casa);
    // The profile's own stored name must not count as taken, or no profile could be saved without
    // renaming it.
    ASSERT_FALSE(editor.validateProfile());
    // The second spelling shows that surrounding blanks are ignored in the comparison, though the
    // field goes on showing the text exactly as typed.
    for (const char* taken : {"Oficina", " Oficina\t"}) {
        SCOPED_TRACE(taken);
        paste(field("profileName"), QString::fromUtf8(taken));
        const auto error = editor.validateProfile();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, "KOVAErrorDomain");
        EXPECT_EQ(error->code, 250);
        EXPECT_EQ(error->localizedDescription(), "error.duplicate.profile.name.title");
        EXPECT_EQ(error->localizedRecoverySuggestion(), "error.duplicate.profile.name.msg");

        click(sheet(), "saveChanges");
        ASSERT_NE(editor.presentedError(), nullptr);
        EXPECT_TRUE(editor.presentedError()->isVisible());
        EXPECT_EQ(editor.presentedError()->text(), "error.duplicate.profile.name.title");
        EXPECT_EQ(editor.presentedError()->informativeText(), "error.duplicate.profile.name.msg");
        EXPECT_TRUE(sheet()->isVisible());
        EXPECT_EQ(field("profileName")->text(), QString::fromUtf8(taken));
        EXPECT_TRUE(ends.empty());
        EXPECT_EQ(casa->name(), "Casa");
    }
    // The proxy panel's OK checks the name too, and stays over the sheet.
    click(sheet(), "openProxyOptions");
    click(editor.advancedProxyPanel(), "saveProxyChanges");
    EXPECT_TRUE(editor.advancedProxyPanel()->isVisible());
    // The message belongs to the panel and not to the sheet, because the panel is the window modal
    // over the sheet at this moment.
    EXPECT_EQ(editor.presentedError()->parentWidget(), editor.advancedProxyPanel());
    click(editor.advancedProxyPanel(), "dicardProxyChanges");

    // Its own name passes.
    paste(field("profileName"), "Casa");
    click(sheet(), "saveChanges");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].code, 1);
}

TEST_F(ProfileEditorTest, ABlankNameIsRefusedBeforeAnythingIsWrittenAndTheSheetStays) {
    open(casa);
    for (const char* blank : {"", "   ", "\t \n"}) {
        SCOPED_TRACE(testing::PrintToString(blank));
        paste(field("profileName"), QString::fromUtf8(blank));
        // A valid change typed beside the bad name shows that the check comes before any writing:
        // the access point must still be the stored one after OK.
        paste(field("apn"), "otro.apn");
        click(sheet(), "saveChanges");
        ASSERT_NE(editor.presentedError(), nullptr);
        EXPECT_TRUE(editor.presentedError()->isVisible());
        EXPECT_EQ(editor.presentedError()->parentWidget(), sheet());
        EXPECT_EQ(editor.presentedError()->text(), "warning.new.connection.noname.title");
        EXPECT_EQ(editor.presentedError()->informativeText(), "warning.new.connection.noname.description");
        EXPECT_EQ(editor.validateProfile()->code, KVProfileEditorController::kNoNameErrorCode);
        EXPECT_TRUE(sheet()->isVisible());
        EXPECT_TRUE(ends.empty());
        EXPECT_EQ(casa->name(), "Casa");
        EXPECT_EQ(casa->subProfile()->apn(), "internet.movil.example");
    }
    // Named again, it is written and the profiles save.
    paste(field("profileName"), "Casa nueva");
    click(sheet(), "saveChanges");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].code, 1);
    EXPECT_EQ(casa->name(), "Casa nueva");
    // The manager must find the same profile object under its new name, so the rename changes the
    // profile in place.
    EXPECT_EQ(world.manager.profileFromName(QStringLiteral("Casa nueva")), casa);
    QString problem;
    EXPECT_TRUE(world.manager.saveUserDefinedProfiles(&problem)) << problem.toStdString();
}

// Cancelling by a call on the editor must report one end with code 0, like the sheet's own button.
// A later save finds no open sheet and must add no second end.
TEST_F(ProfileEditorTest, CancellingFromOutsideClosesTheSheetWritingNothing) {
    open(casa);
    paste(field("profileName"), "Otra");
    editor.cancelEditSheet();
    EXPECT_FALSE(sheet()->isVisible());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].code, 0);
    EXPECT_EQ(casa->name(), "Casa");
    editor.saveChanges();  // no sheet open: nothing happens
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(casa->name(), "Casa");
}

TEST_F(ProfileEditorTest, SameProxyLeavesOnlyTheWebProxyToType) {
    open(casa);
    click(sheet(), "openProxyOptions");
    pn::ProfileProxyPanel* panel = editor.advancedProxyPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    // Writes two digits for each protocol, address then port, 1 for enabled. Six protocols give
    // twelve digits, so "110000000000" means that only the first one, the web proxy, can be typed.
    auto enabledFields = [panel] {
        QString shown;
        for (std::size_t i = 0; i < sysconfig::kProxyProtocolCount; ++i)
            shown += QString::number(panel->addressField(i)->isEnabled()) +
                     QString::number(panel->portField(i)->isEnabled());
        return shown;
    };
    EXPECT_FALSE(panel->sameProxyCheckBoxButton()->isChecked());
    EXPECT_EQ(enabledFields(), "111111111111");
    panel->sameProxyCheckBoxButton()->click();
    EXPECT_EQ(enabledFields(), "110000000000");
    panel->sameProxyCheckBoxButton()->click();
    EXPECT_EQ(enabledFields(), "111111111111");

    // Saved with the rule on, the panel opens again with it applied.
    panel->sameProxyCheckBoxButton()->click();
    click(panel, "saveProxyChanges");
    click(sheet(), "openProxyOptions");
    EXPECT_EQ(enabledFields(), "110000000000");
}

TEST_F(ProfileEditorTest, ProxyPanelCancelDiscardsOnlyWhatWasTypedInThePanel) {
    open(casa);
    // Typed in the sheet before the panel opens, so it must survive the panel's cancel and still
    // be saved at the end.
    paste(field("apn"), "antes.del.panel");
    click(sheet(), "openProxyOptions");
    pn::ProfileProxyPanel* panel = editor.advancedProxyPanel();
    paste(panel->portField(0), "3128");
    paste(panel->addressField(3), "otro.socks");
    child<QCheckBox>(panel, "useFTPPassiveMode")->click();
    // The panel's web port and the sheet's port field show the same setting, but the sheet keeps
    // 8080 until the panel is accepted.
    EXPECT_EQ(field("proxyPortField")->text(), "8080");

    click(panel, "dicardProxyChanges");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_EQ(field("proxyPortField")->text(), "8080");
    EXPECT_EQ(field("apn")->text(), "antes.del.panel");

    // Reopened, the panel shows the profile's values again; saved, its web port reaches the sheet.
    click(sheet(), "openProxyOptions");
    // The pointer taken at the first opening is used again, so the test relies on the editor
    // keeping one panel and refilling it.
    EXPECT_EQ(panel->portField(0)->text(), "8080");
    EXPECT_EQ(panel->addressField(3)->text(), "socks.proxy");
    paste(panel->portField(0), "3128");
    click(panel, "saveProxyChanges");
    EXPECT_EQ(field("proxyPortField")->text(), "3128");

    click(sheet(), "saveChanges");
    // Only the access point and the web port differ from the stored fields; the socks address and
    // the passive mode changed in the cancelled panel must leave no trace.
    KVSubProfileFields expected = storedFields();
    expected.apn = "antes.del.panel";
    expected.httpProxyPort = 3128;
    EXPECT_EQ(casa->subProfile()->fields(), expected);
}

}  // namespace
