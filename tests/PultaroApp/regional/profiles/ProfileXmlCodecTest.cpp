/*
 * Checks KVProfileXMLCodec by writing profiles to files in a temporary directory, reading them
 * back, and giving the reader XML that is incomplete, oversized or malformed. CodecTest supplies
 * the directory, a codec and helpers that build profiles; the parameterised suites derive from it
 * and run one body over a table of cases. Writer tests compare the fields read with the fields
 * written, or the file text before and after a refusal. Many reader tests start from a complete
 * document and change one part of it, so that the change alone explains the outcome.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "ProfileFixtures.h"
#include "PultaroApp/regional/profiles/KVProfileXMLCodec.h"
#include "PultaroApp/regional/profiles/ProfileText.h"

namespace {

// gtest builds a new fixture object for each test, so a test starts with an empty directory of its
// own. Names such as `Profilesv2.xml` can therefore be reused between tests without one seeing the
// output of another.
class CodecTest : public ::testing::Test {
  protected:
    QString path(const char* name) const { return QDir(dir.path()).filePath(name); }

    // The caller owns the result. exportProfiles takes raw pointers, so the unique_ptr has to stay
    // in scope until the export has returned.
    static std::unique_ptr<KVUserDefinedProfilev2> userProfile(const QString& name,
                                                               const KVSubProfileFields& f) {
        auto profile = std::make_unique<KVUserDefinedProfilev2>(name);
        profile->subProfile()->setFields(f);
        return profile;
    }

    // Loads a `wwan-connection` element given as text into a new operator profile.
    std::unique_ptr<KVSystemProfilev2> load(const std::string& xml, bool* ok = nullptr) const {
        // The node handed to the codec points into this document, so the document has to live
        // until the load has finished.
        pugi::xml_document doc;
        // EXPECT and not ASSERT: the ASSERT macros of gtest return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(doc.load_string(xml.c_str()));
        auto profile = std::make_unique<KVSystemProfilev2>("aName");
        bool loaded = codec.loadProfile(*profile, doc.document_element());
        if (ok) *ok = loaded;
        return profile;
    }

    // Deletes its directory and the files in it when the fixture is destroyed, so the tests need
    // no clean-up of their own.
    QTemporaryDir dir;
    KVProfileXMLCodec codec;
};

// ---- round trips

enum class Place { ProfilesFile, ExchangeFile, FavouriteFile };

struct RoundTripCase {
    const char* what;
    Place place;
    // A function and not a value, so that the strings are built when the case runs and not while
    // the table is set up.
    KVSubProfileFields (*fields)();
};

KVSubProfileFields withoutDns() {
    KVSubProfileFields f = fullySetFields();
    f.primaryDNS.clear();
    f.secondaryDNS.clear();
    return f;
}
KVSubProfileFields primaryDnsOnly() {
    KVSubProfileFields f = fullySetFields();
    f.secondaryDNS.clear();
    return f;
}
// Position matters here: a writer that dropped the empty first server would make this address come
// back as the primary one.
KVSubProfileFields secondaryDnsOnly() {
    KVSubProfileFields f = fullySetFields();
    f.primaryDNS.clear();
    return f;
}
// A profile whose stored password was lost, waiting for it at its next connect.
KVSubProfileFields awaitingItsPassword() {
    KVSubProfileFields f = fullySetFields();
    f.password.clear();
    // The round trip looks at this flag to decide whether `ask-password-once` must appear in the
    // text of the file.
    f.askPasswordOnce = true;
    return f;
}
// Starts from default fields instead of fullySetFields, so whatever is not named here has to read
// back equal to its default.
KVSubProfileFields nothingOptional() {
    KVSubProfileFields f;
    f.apn = "apn";
    f.selectionCriteria = "default";
    return f;
}

class RoundTripTest : public CodecTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Writes the fields by one of three writers, reads them with the matching reader and compares the
// whole struct, so a setting that the writer or the reader forgets shows up without an assertion
// of its own.
TEST_P(RoundTripTest, ReadsBackEverySettingItWrote) {
    const RoundTripCase& c = GetParam();
    const KVSubProfileFields written = c.fields();
    // The accented letter makes the name also check that text outside ASCII survives the file's
    // encoding.
    auto profile = userProfile("Mi conexión", written);
    const QString file = path("out.xml");
    switch (c.place) {
        case Place::ProfilesFile:
            ASSERT_TRUE(codec.exportProfiles({profile.get()}, file));
            break;
        case Place::ExchangeFile:
            ASSERT_TRUE(codec.exportProfile(*profile, file, "mx"));
            break;
        // This writer fills a node and not a file, so the test builds the `kova/favorite` parents
        // and saves the document itself. importProfile then has to find the profile below
        // `favorite`.
        case Place::FavouriteFile: {
            pugi::xml_document doc;
            codec.exportProfileFavourite(*profile, doc.append_child("kova").append_child("favorite"));
            std::ostringstream out;
            doc.save(out);
            writeText(file, out.str());
            break;
        }
    }
    // Begins with another name, so the comparison below shows that the import replaced it.
    KVUserDefinedProfilev2 read("aName");
    if (c.place == Place::ProfilesFile) {
        auto all = codec.importProfiles(file);
        // Fatal on purpose: the lines after it dereference the result, and call front() on the
        // list.
        ASSERT_TRUE(all);
        ASSERT_EQ(all->size(), 1u);
        EXPECT_EQ(all->front()->name(), "Mi conexión");
        EXPECT_EQ(all->front()->subProfile()->fields(), written) << c.what;
    } else {
        QString error;
        ASSERT_TRUE(codec.importProfile(read, file, &error)) << error.toStdString();
        EXPECT_EQ(read.name(), "Mi conexión");
        EXPECT_EQ(read.subProfile()->fields(), written) << c.what;
    }
    // Searching for an empty string always succeeds at position 0, so without this condition the
    // cases that have no password would fail.
    if (!written.password.isEmpty()) {
        EXPECT_EQ(readText(file).find(written.password.toStdString()), std::string::npos)
            << "password in clear";
    }
    // Written only while set: a file without it reads as before.
    EXPECT_EQ(readText(file).find("ask-password-once") != std::string::npos, written.askPasswordOnce);
}

INSTANTIATE_TEST_SUITE_P(
    Places, RoundTripTest,
    ::testing::Values(RoundTripCase{"full", Place::ProfilesFile, fullySetFields},
                      RoundTripCase{"full", Place::ExchangeFile, fullySetFields},
                      RoundTripCase{"full", Place::FavouriteFile, fullySetFields},
                      RoundTripCase{"awaiting its password", Place::ProfilesFile, awaitingItsPassword},
                      RoundTripCase{"awaiting its password", Place::ExchangeFile, awaitingItsPassword},
                      RoundTripCase{"no dns", Place::ProfilesFile, withoutDns},
                      RoundTripCase{"no dns", Place::ExchangeFile, withoutDns},
                      RoundTripCase{"primary only", Place::ProfilesFile, primaryDnsOnly},
                      RoundTripCase{"secondary only", Place::ProfilesFile, secondaryDnsOnly},
                      RoundTripCase{"nothing optional", Place::ProfilesFile, nothingOptional},
                      RoundTripCase{"nothing optional", Place::ExchangeFile, nothingOptional}));

// The sub-profile holds a generic proxy and a web proxy. The exchange file must take its `http`
// entry from the web proxy, whose `web.proxy:8080` comes from fullySetFields.
TEST_F(CodecTest, ExchangeFileCarriesTheWebProxyTheEditorEdits) {
    KVSubProfileFields f = fullySetFields();
    // Made different from the web proxy so that the text of the file tells which of the two was
    // written.
    f.proxyAddress = "stale.generic";
    f.proxyPort = 1;
    auto profile = userProfile("P", f);
    ASSERT_TRUE(codec.exportProfile(*profile, path("p.kova"), "mx"));
    const std::string text = readText(path("p.kova"));
    EXPECT_NE(text.find("<proxy type=\"http\">web.proxy:8080</proxy>"), std::string::npos) << text;
    EXPECT_EQ(text.find("stale.generic"), std::string::npos);
    EXPECT_NE(text.find("<kova country=\"mx\" export=\"connection\">"), std::string::npos);
}

TEST_F(CodecTest, ProfilesFileKeepsOnlyUserProfilesAndRefusesNamelessOnes) {
    KVSystemProfilev2 system("Operator");
    auto user = userProfile("Mine", fullySetFields());
    const QString file = path("Profilesv2.xml");

    // An empty list is refused before anything is created, so it cannot leave an empty file
    // behind.
    EXPECT_FALSE(codec.exportProfiles({}, file));
    EXPECT_FALSE(QFile::exists(file));

    // A list holding just an operator profile is no error, unlike the empty list: the export
    // succeeds and the profile is left out.
    ASSERT_TRUE(codec.exportProfiles({&system}, file));
    EXPECT_FALSE(codec.isValidProfileFile(file));  // a root without profiles
    // `export` directly follows the element name: the profiles file has no `country` attribute
    // there, while the exchange file has one.
    EXPECT_NE(readText(file).find("<kova export=\"connection\""), std::string::npos);

    ASSERT_TRUE(codec.exportProfiles({&system, user.get()}, file));
    const std::string before = readText(file);
    auto nameless = userProfile("", fullySetFields());
    QString error;
    // The valid profile comes first and the nameless one second, so this also shows that nothing
    // of the list is saved once one member is refused. The text must equal what the previous
    // export left.
    EXPECT_FALSE(codec.exportProfiles({user.get(), nameless.get()}, file, &error));
    EXPECT_NE(error.indexOf("without a name"), -1);
    EXPECT_EQ(readText(file), before);
    EXPECT_FALSE(codec.exportProfile(*nameless, path("x.kova"), "mx"));
}

// ---- what the writers refuse: anything the reader would not take back

struct WriteLimitCase {
    const char* what;
    int profiles;
    // Used as it stands for a single profile. With more, the index is appended: 1000 profiles
    // called `P` become `P0` to `P999`.
    QString name;
    KVSubProfileFields (*fields)();
    const char* refusal;  // part of the error; null when the profiles are written
};

// 4096 ASCII characters are 4096 bytes, the longest text accepted; textOverTheLimit adds one more
// to mark the other side of the boundary.
KVSubProfileFields textAtTheLimit() {
    KVSubProfileFields f = fullySetFields();
    f.bypassLocalAddresses = QString(4096, u'a');
    return f;
}
KVSubProfileFields textOverTheLimit() {
    KVSubProfileFields f = fullySetFields();
    f.bypassLocalAddresses = QString(4097, u'a');
    return f;
}
// 2049 characters are far below 4096, so a check that counted characters instead of bytes would
// let this text pass.
KVSubProfileFields wideCharactersOverTheLimit() {
    KVSubProfileFields f = fullySetFields();
    f.searchDomains = QString(2049, QChar(0x00F1));  // 4098 bytes in UTF-8
    return f;
}
// Base64 turns each 3 bytes into 4 characters, so 3500 bytes need 1167 groups, or 4668 characters.
// The limit has to be applied to the encoded text, as the plain password would fit.
KVSubProfileFields passwordLongOnceEncoded() {
    KVSubProfileFields f = fullySetFields();
    f.password = QString(3500, u'p');  // Base64 makes it longer than 4096
    return f;
}
// Each text is below 4096 bytes, and the 600 profiles of the case are below 1000, so neither of
// those limits is met. Together the texts come to 600 x 8000 = 4,800,000 bytes, which leaves the
// size of the file as the reason to refuse.
KVSubProfileFields largeTexts() {
    KVSubProfileFields f = fullySetFields();
    f.bypassLocalAddresses = QString(4000, u'b');
    f.searchDomains = QString(4000, u's');
    return f;
}

class WriteLimitTest : public CodecTest, public ::testing::WithParamInterface<WriteLimitCase> {};

// Ties the writer to the reader: a list is either written and read back, or refused with a reason
// while the earlier file stays as it was. A writer with looser limits than the reader would
// produce a file that can no longer be opened.
TEST_P(WriteLimitTest, WhatIsWrittenAlwaysReadsBack) {
    const WriteLimitCase& c = GetParam();
    const QString file = path("Profilesv2.xml");
    auto kept = userProfile("Kept", fullySetFields());
    // Puts a good file in place first, so that a refused export has something it could damage.
    ASSERT_TRUE(codec.exportProfiles({kept.get()}, file));
    const std::string before = readText(file);

    // `owned` keeps the profiles alive while `list` lends their addresses to the codec. The
    // pointers stay valid when the vector grows, because it moves the unique_ptrs and not the
    // profiles.
    std::vector<std::unique_ptr<KVUserDefinedProfilev2>> owned;
    std::vector<const KVProfilev2*> list;
    for (int i = 0; i < c.profiles; ++i) {
        owned.push_back(userProfile("aName", c.fields()));
        owned.back()->setName(c.profiles == 1 ? c.name : c.name + QString::number(i));  // as given, untrimmed
        list.push_back(owned.back().get());
    }
    QString error;
    const bool written = codec.exportProfiles(list, file, &error);
    if (!c.refusal) {
        ASSERT_TRUE(written) << c.what << ": " << error.toStdString();
        auto read = codec.importProfiles(file, &error);
        ASSERT_TRUE(read) << c.what << ": " << error.toStdString();
        ASSERT_EQ(read->size(), size_t(c.profiles)) << c.what;
        // Compares the last profile, the one that would suffer if reading stopped early. Calling
        // c.fields() again builds an equal copy to compare with.
        EXPECT_EQ(read->back()->subProfile()->fields(), c.fields()) << c.what;
        return;
    }
    EXPECT_FALSE(written) << c.what;
    EXPECT_NE(error.indexOf(c.refusal), -1) << c.what << ": " << error.toStdString();
    EXPECT_EQ(readText(file), before) << c.what;
    // An exchange file of one such profile is refused the same way.
    if (c.profiles == 1) {
        // No such file existed before, so a refusal has to leave none, not even an empty or
        // partial one.
        EXPECT_FALSE(codec.exportProfile(*owned.front(), path("out.kova"), "mx", &error)) << c.what;
        EXPECT_NE(error.indexOf(c.refusal), -1) << c.what << ": " << error.toStdString();
        EXPECT_FALSE(QFile::exists(path("out.kova"))) << c.what;
    }
}

// The limits on text and on the number of profiles are tried on both sides of the boundary: 4096
// passes and 4097 fails, 1000 passes and 1001 fails. The case expecting `"Larga"` also checks that
// the error names the profile at fault.
INSTANTIATE_TEST_SUITE_P(
    Limits, WriteLimitTest,
    ::testing::Values(
        WriteLimitCase{"text at the limit", 1, "Larga", textAtTheLimit, nullptr},
        WriteLimitCase{"text over the limit", 1, "Larga", textOverTheLimit, "\"Larga\""},
        WriteLimitCase{"bytes, not characters", 1, "Ancha", wideCharactersOverTheLimit, "longer than 4096"},
        WriteLimitCase{"password long once encoded", 1, "Clave", passwordLongOnceEncoded, "longer than 4096"},
        WriteLimitCase{"name over the limit", 1, QString(4097, u'n'), fullySetFields, "longer than 4096"},
        WriteLimitCase{"name of blanks", 1, " \t ", fullySetFields, "without a name"},
        WriteLimitCase{"as many profiles as read", 1000, "P", fullySetFields, nullptr},
        WriteLimitCase{"one profile too many", 1001, "P", fullySetFields, "more than 1000"},
        WriteLimitCase{"file too large", 600, "P", largeTexts, "larger than"}));

// The blanks are taken off by the writers: setName is given them here, and both kinds of file must
// hold the bare name.
TEST_F(CodecTest, NamesAreWrittenTrimmedOfBlanks) {
    auto profile = userProfile("x", fullySetFields());
    profile->setName(" \tMía ");
    ASSERT_TRUE(codec.exportProfiles({profile.get()}, path("Profilesv2.xml")));
    EXPECT_NE(readText(path("Profilesv2.xml")).find("<name>Mía</name>"), std::string::npos);
    ASSERT_TRUE(codec.exportProfile(*profile, path("out.kova"), "mx"));
    EXPECT_NE(readText(path("out.kova")).find("<name>Mía</name>"), std::string::npos);
}

// ---- what a sub-profile requires

struct RequiredCase {
    const char* element;  // removed from a complete exchange file; "@condition" is the attribute
    bool refused;
};

class RequiredElementTest : public CodecTest, public ::testing::WithParamInterface<RequiredCase> {};

// Exports a complete profile, damages the document in one place and imports the result.
// importProfile and UpdateProfiles have to agree on whether the damage matters.
TEST_P(RequiredElementTest, ImportWithoutItIsRefusedWhole) {
    const RequiredCase& c = GetParam();
    auto complete = userProfile("Complete", fullySetFields());
    ASSERT_TRUE(codec.exportProfile(*complete, path("full.kova"), "mx"));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path("full.kova").toStdString().c_str()));
    pugi::xml_node profile = doc.select_node("//profile").node();
    if (std::string(c.element) == "@condition") {
        profile.remove_attribute("condition");
    } else if (std::string(c.element) == "second apn") {
        // Adds an element instead of removing one: two `apn` elements are as unacceptable as none,
        // since neither can be preferred.
        profile.append_child("apn").text().set("other");
    } else {
        // `//` finds the element at any depth, and node() gives the first match in document order.
        pugi::xml_node victim = doc.select_node(("//" + std::string(c.element)).c_str()).node();
        // Without this check a misspelt or unwritten element would remove nothing, and the
        // optional cases would pass without testing anything.
        ASSERT_TRUE(victim) << c.element;
        victim.parent().remove_child(victim);
    }
    doc.save_file(path("broken.kova").toStdString().c_str());

    KVUserDefinedProfilev2 read("aName");
    QString error;
    // Holds for the refused cases too, even with `profile` gone. A true result here does not mean
    // that the file can be imported.
    EXPECT_TRUE(codec.isValidProfileFile(path("broken.kova")));
    EXPECT_EQ(codec.importProfile(read, path("broken.kova"), &error), !c.refused) << c.element;
    // The error must be filled on refusal and stay empty on success, so callers can rely on the
    // text as well as on the result.
    EXPECT_EQ(error.isEmpty(), !c.refused) << c.element << ": " << error.toStdString();
    auto update = codec.UpdateProfiles(path("broken.kova"));
    EXPECT_EQ(update.has_value(), !c.refused) << c.element;
}

INSTANTIATE_TEST_SUITE_P(
    Elements, RequiredElementTest,
    ::testing::Values(RequiredCase{"name", true}, RequiredCase{"@condition", true}, RequiredCase{"apn", true},
                      RequiredCase{"second apn", true}, RequiredCase{"auth-info", true},
                      RequiredCase{"username", true}, RequiredCase{"password", true},
                      RequiredCase{"ask-password", true}, RequiredCase{"proxy-info", true},
                      RequiredCase{"dns-info", true}, RequiredCase{"dns-suffixes", true},
                      RequiredCase{"manual-dns-server", true}, RequiredCase{"active", true},
                      RequiredCase{"suffixes", true}, RequiredCase{"profile", true},
                      // optional: their absence reads as off or unset
                      RequiredCase{"configuration", false}, RequiredCase{"proxy-auto", false},
                      RequiredCase{"use-ftp-passive-mode", false}, RequiredCase{"bypass-proxy", false},
                      RequiredCase{"dns-server-list", false}, RequiredCase{"ip-info", false},
                      RequiredCase{"cypher-password", false}));

// The profiles file is read more leniently than an import. `Half` lacks its login, proxy and DNS
// parts, yet is kept with the `apn` that could be read; the profile with an empty name is dropped,
// and neither makes the whole read fail.
TEST_F(CodecTest, ProfilesFileKeepsAPartlyReadProfileButDropsANamelessOne) {
    writeText(path("Profilesv2.xml"),
              "<kova>" + connectionXml("Named") + connectionXml("") +
                  "<wwan-connection><name>Half</name><profile condition=\"default\"><apn>a</apn></profile>"
                  "</wwan-connection></kova>");
    auto all = codec.importProfiles(path("Profilesv2.xml"));
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0]->name(), "Named");
    EXPECT_EQ((*all)[1]->name(), "Half");
    EXPECT_EQ((*all)[1]->subProfile()->apn(), "a");
}

TEST_F(CodecTest, OperatorDocumentWithSeveralSubProfilesLoadsThemInOrder) {
    const std::string two = connectionXml("Op", "match-imsi:^21407");
    pugi::xml_document first;
    first.load_string(two.c_str());
    pugi::xml_document second;
    second.load_string(connectionXml("ignored", "default", "second.apn").c_str());
    // Copies just the `profile` child, so the second document's own name never reaches the
    // operator. It goes in last, which gives the order checked below.
    first.document_element().append_copy(second.document_element().child("profile"));
    std::ostringstream text;
    first.save(text);

    bool ok = false;
    auto profile = load(text.str(), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(profile->subProfiles().size(), 2u);
    EXPECT_EQ(profile->subProfiles()[0]->selectionCriteria(), "match-imsi:^21407");
    // subProfile() yields the second entry here, the one with the `default` criteria, and not
    // simply the first in the list.
    EXPECT_EQ(profile->subProfile()->apn(), "second.apn");
}

TEST_F(CodecTest, ElementsAreFoundAtAnyDepthAndNamesMustBeUnique) {
    // Bypass settings outside `bypass-proxy`, the server list outside `dns-info`.
    std::string xml = connectionXml("Deep");
    const std::string proxyEnd = "</proxy-info>";
    // If the marker were missing, find would return npos and replace would throw
    // std::out_of_range, so a change in the fixture text makes the test fail instead of quietly
    // testing nothing.
    xml.replace(
        xml.find(proxyEnd), proxyEnd.size(),
        "<x><bypass-locals>1</bypass-locals></x><bypass-addresses>*.lan</bypass-addresses>" + proxyEnd);
    const std::string list = "<dns-server-list><dns-server/><dns-server/></dns-server-list>";
    // The empty list has to go first, or the document would hold two server lists and the one
    // added below would not be the only candidate.
    xml.erase(xml.find(list), list.size());
    // Replaces the 5 characters of `<apn>` and puts the tag back at the end, which inserts the
    // list just before it.
    xml.replace(xml.find("<apn>"), 5,
                "<x><dns-server-list><dns-server>1.2.3.4</dns-server><dns-server>5.6.7.8</dns-server>"
                "</dns-server-list></x><apn>");
    bool ok = false;
    auto profile = load(xml, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(profile->subProfile()->useBypassLocalAddresses());
    EXPECT_EQ(profile->subProfile()->bypassLocalAddresses(), "*.lan");
    EXPECT_EQ(profile->subProfile()->primaryDNS(), "1.2.3.4");
    EXPECT_EQ(profile->subProfile()->secondaryDNS(), "5.6.7.8");

    // With two names neither is chosen: the name becomes null, but the load still reports success.
    // Refusing a profile without a name is left to the callers of loadProfile.
    auto twoNames = load("<wwan-connection><name>A</name><name>B</name></wwan-connection>", &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(twoNames->name().isNull());
    // No `profile` element: nothing to fail, one empty sub-profile left.
    ASSERT_EQ(twoNames->subProfiles().size(), 1u);
    EXPECT_TRUE(twoNames->subProfile()->apn().isNull());
}

// ---- proxies

struct ProxyCase {
    const char* what;
    const char* proxies;
    QString httpHost;
    int httpPort;
    // An `http` or `any` entry sets this address along with the web proxy's, so the cases expect
    // the same host in both.
    QString genericHost;
    QString httpsHost;
};

class ProxyRuleTest : public CodecTest, public ::testing::WithParamInterface<ProxyCase> {};

// Puts the entries of the case into an otherwise complete profile and checks which host and port
// end up in the web, generic and https settings. An expected `{}` is a null string, which Qt
// compares equal to an empty one.
TEST_P(ProxyRuleTest, ReadsProxiesByTypeAndText) {
    const ProxyCase& c = GetParam();
    std::string xml = connectionXml("P");
    const std::string marker = "<configuration>0</configuration>";
    xml.replace(xml.find(marker), marker.size(), marker + "<proxy-list>" + c.proxies + "</proxy-list>");
    bool ok = false;
    auto profile = load(xml, &ok);
    ASSERT_TRUE(ok);
    const KVSubProfilev2* sub = profile->subProfile();
    EXPECT_EQ(sub->httpProxyAddress(), c.httpHost) << c.what;
    EXPECT_EQ(sub->httpProxyPort(), c.httpPort) << c.what;
    EXPECT_EQ(sub->proxyAddress(), c.genericHost) << c.what;
    EXPECT_EQ(sub->httpsProxyAddress(), c.httpsHost) << c.what;
}

// Entries are applied in document order. For `h:1`, then `any` `g:2`, then a second `http`, the
// values go from h and 1 to g and 2 and back to h and 1, as the last entry looks up the first
// `http` again. A port such as 70000, above 65535, becomes 0 while the host is kept.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProxyRuleTest,
    ::testing::Values(ProxyCase{"first http wins",
                                "<proxy type='http'>a:1</proxy><proxy type='http'>b:2</proxy>",
                                "a",
                                1,
                                "a",
                                {}},
                      ProxyCase{
                          "no colon: no port", "<proxy type='http'>host</proxy>", "host", 0, "host", {}},
                      ProxyCase{"third part ignored", "<proxy type='http'>h:81:99</proxy>", "h", 81, "h", {}},
                      ProxyCase{"later any replaces http",
                                "<proxy type='http'>h:1</proxy><proxy type='any'>g:2</proxy>",
                                "g",
                                2,
                                "g",
                                {}},
                      ProxyCase{"later any without port keeps the port",
                                "<proxy type='http'>h:1</proxy><proxy type='any'>g</proxy>",
                                "g",
                                1,
                                "g",
                                {}},
                      ProxyCase{"every http entry re-reads the first",
                                "<proxy type='http'>h:1</proxy><proxy type='any'>g:2</proxy>"
                                "<proxy type='http'>ignored:3</proxy>",
                                "h",
                                1,
                                "h",
                                {}},
                      ProxyCase{"port out of range", "<proxy type='http'>h:70000</proxy>", "h", 0, "h", {}},
                      ProxyCase{"unknown type skipped",
                                "<proxy type='telnet'>t:23</proxy><proxy type='https'>s:443</proxy>",
                                {},
                                0,
                                {},
                                "s"}));

// Leading blanks, a sign and zeros do not decide the value: `  +007` is true because of its 7,
// while `000` has nothing after its zeros and is false. Words count by how they begin, in either
// case.
TEST(ProfileTextTest, BooleansFollowThePlatformTextRule) {
    struct Case {
        const char* text;
        bool value;
    };
    for (Case c :
         {Case{"1", true}, Case{"yes", true}, Case{"True", true}, Case{"  +007", true}, Case{"-1", true},
          Case{"0", false}, Case{"no", false}, Case{"", false}, Case{"000", false}, Case{"false", false}}) {
        EXPECT_EQ(pn::profiletext::boolFromText(c.text), c.value) << c.text;
    }
}

// ---- files from outside

// The content is made by the case that uses it: as table values, the large
// documents would be built at start-up, in every process of the test program.
struct BadFileCase {
    const char* what;
    // Table entries are lambdas without captures, which convert to this pointer type only if they
    // return exactly std::string. That is why those giving a plain literal wrap it.
    std::string (*content)();
    const char* reason;  // part of the error
};

class BadFileTest : public CodecTest, public ::testing::WithParamInterface<BadFileCase> {};

// Sends the same file through importProfile and UpdateProfiles, and expects both to refuse it for
// the same reason, not merely to fail.
TEST_P(BadFileTest, IsRefusedWithAReason) {
    const BadFileCase& c = GetParam();
    writeText(path("in.kova"), c.content());
    KVUserDefinedProfilev2 read("aName");
    QString importError;
    QString updateError;
    EXPECT_FALSE(codec.importProfile(read, path("in.kova"), &importError)) << c.what;
    EXPECT_FALSE(codec.UpdateProfiles(path("in.kova"), &updateError)) << c.what;
    EXPECT_NE(importError.indexOf(c.reason), -1) << c.what << ": " << importError.toStdString();
    EXPECT_NE(updateError.indexOf(c.reason), -1) << c.what << ": " << updateError.toStdString();
}

// A complete profile with one part of `connectionXml` replaced.
std::string profileWith(const std::string& part, const std::string& replacement) {
    std::string xml = connectionXml("Op");
    // Changes the first occurrence only. A part that is not in the fixture text makes replace
    // throw, so a case cannot pass by accident with an unchanged profile.
    xml.replace(xml.find(part), part.size(), replacement);
    return "<kova>" + xml + "</kova>";
}

std::string manyConnections(int count) {
    std::string text = "<kova>";
    // The names differ, from `P0` upwards, so repeated names cannot be what gets the file refused.
    for (int i = 0; i < count; ++i) text += connectionXml("P" + std::to_string(i));
    return text + "</kova>";
}

// Quotes and line breaks are written as character references such as `&#10;`, so the XML stays
// well formed and the value check has to catch them. The password goes through encodedPassword for
// the same purpose: the quote must appear only after decoding.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadFileTest,
    ::testing::Values(
        BadFileCase{"not xml", [] { return std::string("this is not a profile"); }, "not an XML document"},
        BadFileCase{"document type", [] { return "<!DOCTYPE kova><kova>" + connectionXml("A") + "</kova>"; },
                    "document type"},
        BadFileCase{"huge text", [] { return "<kova>" + connectionXml(std::string(5000, 'n')) + "</kova>"; },
                    "longer than"},
        BadFileCase{"control character", [] { return "<kova>" + connectionXml("a&#1;b") + "</kova>"; },
                    "control character"},
        BadFileCase{"too many profiles", [] { return manyConnections(1001); }, "more than 1000"},
        BadFileCase{"bad imsi expression",
                    [] { return "<kova>" + connectionXml("Op", "match-imsi:(^214") + "</kova>"; },
                    "does not compile"},
        BadFileCase{"no name", [] { return "<kova>" + connectionXml("  ") + "</kova>"; }, "no name"},
        // What the helper tool would refuse at dial time, by its own rules.
        BadFileCase{"login with a line break",
                    [] { return profileWith("<username>u<", "<username>u&#13;&#10;ATH<"); },
                    "helper tool would refuse its login"},
        BadFileCase{"password with a quote",
                    [] {
                        const QString encoded = pn::profiletext::encodedPassword(QStringLiteral("pa\"ss"));
                        return profileWith("<password><", "<password>" + encoded.toStdString() + "<");
                    },
                    "helper tool would refuse its password"},
        BadFileCase{"access point name with a line break",
                    [] { return "<kova>" + connectionXml("Op", "default", "op.apn&#10;ATD") + "</kova>"; },
                    "helper tool would refuse its longAPN"},
        BadFileCase{"access point name with a quote",
                    [] { return "<kova>" + connectionXml("Op", "default", "op&quot;apn") + "</kova>"; },
                    "helper tool would refuse its longAPN"},
        BadFileCase{"manual DNS server that is no address",
                    [] {
                        return profileWith("<manual-dns-server>0</manual-dns-server><dns-server-list><dns-server/>",
                                           "<manual-dns-server>1</manual-dns-server><dns-server-list>"
                                           "<dns-server>dns&quot;.example</dns-server>");
                    },
                    "helper tool would refuse its primaryDNS"},
        BadFileCase{"search domain with a line break",
                    [] { return profileWith("<suffixes/>", "<suffixes>example.com&#10;nameserver</suffixes>"); },
                    "helper tool would refuse its searchDomains"},
        BadFileCase{"more search domains than the helper takes",
                    [] { return profileWith("<suffixes/>", "<suffixes>a.ex,b.ex,c.ex,d.ex,e.ex,f.ex,g.ex</suffixes>"); },
                    "helper tool would refuse its searchDomains"},
        BadFileCase{"proxy address with a quote",
                    [] {
                        return profileWith("<configuration>0</configuration>",
                                           "<configuration>1</configuration><proxy type='http'>h&quot;x:80</proxy>");
                    },
                    "helper tool would refuse its httpProxyAddress"},
        BadFileCase{
            "no sub-profile",
            [] { return std::string("<kova><wwan-connection><name>Half</name></wwan-connection></kova>"); },
            "no access point name"}));

// The helper reads no server address with automatic DNS, so the import
// does not either; a name's line feed is no value the helper takes.
TEST_F(CodecTest, ImportTakesWhatTheHelperTakes) {
    // The first document has `manual-dns-server` at 0, so `dns.example` is accepted although it is
    // no address; with the flag at 1 a bad server is refused, as the table above shows.
    for (const std::string& xml :
         {profileWith("<dns-server/>", "<dns-server>dns.example</dns-server>"),
          "<kova>" + connectionXml("Oficina&#10;Norte") + "</kova>"}) {
        writeText(path("in.kova"), xml);
        KVUserDefinedProfilev2 read("aName");
        QString error;
        EXPECT_TRUE(codec.importProfile(read, path("in.kova"), &error)) << xml << ": " << error.toStdString();
    }
}

// A FIFO or a device in place of a profiles file is refused at once, never
// waited on or read without end.
TEST_F(CodecTest, OnlyARegularFileIsRead) {
    // Opening a FIFO to read normally blocks until a writer appears, and none ever does here, so a
    // reader that did not check the file type first would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.kova")).constData(), 0600), 0);
    for (const QString& file : {path("fifo.kova"), QStringLiteral("/dev/zero")}) {
        KVUserDefinedProfilev2 read("aName");
        QString error;
        EXPECT_FALSE(codec.importProfile(read, file, &error));
        EXPECT_NE(error.indexOf("not a regular file"), -1) << error.toStdString();
    }
}

// The text ends inside the second connection, with the root still open. The parser keeps what it
// has read, and the import takes the complete first connection.
TEST_F(CodecTest, UnclosedElementsAreReadAsFarAsTheyGo) {
    writeText(path("cut.kova"), "<kova>" + connectionXml("Cut") + "<wwan-connection><name>Lost");
    EXPECT_TRUE(codec.isValidProfileFile(path("cut.kova")));
    KVUserDefinedProfilev2 read("aName");
    EXPECT_TRUE(codec.importProfile(read, path("cut.kova")));
    EXPECT_EQ(read.name(), "Cut");
}

TEST_F(CodecTest, UpdateFileIsTakenWholeOrNotAtAll) {
    writeText(path("update.xml"),
              "<kova>" + connectionXml("A") + connectionXml("B", "is-prepaid") + "</kova>");
    auto update = codec.UpdateProfiles(path("update.xml"));
    ASSERT_TRUE(update);
    ASSERT_EQ(update->size(), 2u);
    // Profiles from an update file are operator profiles, not the user's own.
    EXPECT_FALSE((*update)[1]->isUserDefined());

    // `A` is valid, but the unfinished expression in `B` rejects the whole update, and the error
    // must name `B`.
    writeText(path("update.xml"),
              "<kova>" + connectionXml("A") + connectionXml("B", "match-imsi:[") + "</kova>");
    QString error;
    EXPECT_FALSE(codec.UpdateProfiles(path("update.xml"), &error));
    EXPECT_NE(error.indexOf("\"B\""), -1) << error.toStdString();

    writeText(path("update.xml"), "<kova/>");
    ASSERT_TRUE(codec.UpdateProfiles(path("update.xml")));
    // A root without profiles is a valid, empty update, whereas a missing file gives no result at
    // all. Callers have to tell an empty list from no value.
    EXPECT_TRUE(codec.UpdateProfiles(path("update.xml"))->empty());
    EXPECT_FALSE(codec.UpdateProfiles(path("missing.xml")));
}

}  // namespace
