// The favourites' exchange format: reading one `favorite` element, files from
// outside (hostile ones included), update files and the written exchange file.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PultaroApp/regional/profiles/KVProfileXMLCodec.h"
#include "PultaroApp/services/favourites/FavouriteFixtures.h"
#include "PultaroApp/services/favourites/KVFavouriteXMLCodec.h"
#include "PultaroApp/services/favourites/KVSystemFavourite.h"
#include "PultaroApp/services/favourites/KVUserDefinedFavourite.h"

namespace {

// The document is local to this function, so the view is made from the shared pointer and not from
// a plain reference that would dangle on return. The parse result is not looked at, so the XML of
// a table row has to be well formed.
XmlElementView elementOf(const std::string& xml) {
    auto document = std::make_shared<pugi::xml_document>();
    document->load_string(xml.c_str());
    return XmlElementView::documentElement(document);
}

// One row of the reading table. Rows that expect a refusal stop after `read` and leave the rest at
// its defaults, because the test returns before it compares those fields.
struct ReadCase {
    const char* name;
    std::string xml;
    bool read;
    // What was read, when `read`.
    QString favouriteName = {};
    bool sendUserData = false;
    int type = 0;
    // The one of the two targets that the type selects. `kRequired` gives the url and the file
    // different values, so this shows which of them was picked.
    QString urlOrFile = {};
    bool useConnection = false;
};

class FavouriteElementRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FavouriteElementRead, ReadsTheFieldsOrRefusesTheElement) {
    const ReadCase& c = GetParam();
    KVSystemFavourite favourite;
    // The result is compared in both directions, so a row fails when a bad element is accepted as
    // well as when a good one is refused. After an expected refusal nothing is asserted about what
    // is left in the favourite.
    EXPECT_EQ(KVFavouriteXMLCodec().loadFavourite(favourite, elementOf(c.xml)), c.read);
    if (!c.read) return;
    const KVSubFavourite* sub = favourite.subFavourite();
    // The checks below go through this pointer, so a null one has to end the test here. The test
    // adds no sub-favourite itself before it loads.
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(favourite.name(), c.favouriteName);
    EXPECT_EQ(favourite.sendUserData(), c.sendUserData);
    EXPECT_EQ(sub->type(), c.type);
    EXPECT_EQ(sub->urlOrFile(), c.urlOrFile);
    EXPECT_EQ(sub->useConnection(), c.useConnection);
}

// Every element the reader requires, at any depth, with one `{}` to replace.
std::string with(const std::string& inside, const std::string& attributes = "") {
    // The attributes are pasted directly after the tag name, so a caller has to begin them with a
    // space: ` userdata="1"` gives `<favorite userdata="1">`.
    return "<favorite" + attributes + ">" + inside + "</favorite>";
}
// Name and type are left out so that each row can add its own or go without. As there is already
// one url in here, putting another in front of it makes the doubled element of the
// TwoUrlsCountAsNone row.
const std::string kRequired =
    "<url>https://x.example/</url><file>/tmp/doc.pdf</file><connection-name>C</connection-name>"
    "<use-connection>1</use-connection>";

// Missing and empty are different things in this table: EmptyUrl has every element, some without
// text, and is read with an empty target, while NoUrl lacks the element and is refused. A missing
// type is accepted too, but one that is no number or is 7 refuses the favourite instead of falling
// back to a default. The last argument turns the row's name into the test's name, so names must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, FavouriteElementRead,
    ::testing::Values(
        ReadCase{"Complete", favouriteXml("Portal"), true, "Portal", false, 0, "https://a.example/", true},
        ReadCase{"NameTrimmed", with("<name> \t Mi portal \n</name><type>0</type>" + kRequired), true, "Mi portal",
                 false, 0, "https://x.example/", true},
        ReadCase{"UserData", with("<name>U</name><type>0</type>" + kRequired, " userdata=\"1\""), true, "U", true, 0,
                 "https://x.example/", true},
        // Without a type it is a web address that opens the file field.
        ReadCase{"NoType", with("<name>N</name>" + kRequired), true, "N", false, 0, "/tmp/doc.pdf", true},
        ReadCase{"FileType", with("<name>F</name><type>1</type>" + kRequired), true, "F", false, 1, "/tmp/doc.pdf",
                 true},
        ReadCase{"EmptyUrl",
                 with("<name>E</name><type>0</type><url></url><file/><connection-name/><use-connection>0"
                      "</use-connection>"),
                 true, "E", false, 0, "", false},
        ReadCase{"NestedDeeper", "<favorite><data><name>D</name><type>0</type>" + kRequired + "</data></favorite>",
                 true, "D", false, 0, "https://x.example/", true},
        ReadCase{"NoUrl", with("<file/><connection-name/><use-connection>0</use-connection>"), false},
        ReadCase{"NoFile", with("<url/><connection-name/><use-connection>0</use-connection>"), false},
        ReadCase{"NoConnectionName", with("<url/><file/><use-connection>0</use-connection>"), false},
        ReadCase{"NoUseConnection", with("<url/><file/><connection-name/>"), false},
        ReadCase{"TwoUrlsCountAsNone", with("<url>a</url>" + kRequired), false},
        ReadCase{"TypeNotANumber", with("<type>web</type>" + kRequired), false},
        ReadCase{"TypeOutOfRange", with("<type>7</type>" + kRequired), false},
        ReadCase{"UserDataNotANumber", with(kRequired, " userdata=\"yes please\""), false},
        ReadCase{"UseConnectionNotAFlag",
                 with("<url/><file/><connection-name/><use-connection>maybe</use-connection>"), false}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- files from outside

class FavouriteFiles : public ::testing::Test {
  protected:
    QString write(const char* name, const std::string& text) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        writeText(path, text);
        return path;
    }
    // QTemporaryDir deletes its folder and all it holds when the fixture goes, so tests need not
    // remove what they write. GoogleTest builds a new fixture for each test, hence no test sees
    // another's files.
    QTemporaryDir dir;
    KVFavouriteXMLCodec codec;
};

// The second favourite must neither replace the first nor be attached to it: the name shows the
// one, the count of sub-favourites the other. An update file is different, as all its complete
// favourites are returned.
TEST_F(FavouriteFiles, OnlyTheFirstFavouriteOfAFileIsImported) {
    const QString path = write("several.kova", exchangeFile(favouriteXml("Primero") + favouriteXml("Segundo")));
    EXPECT_TRUE(codec.isValidFavouriteFile(path));
    KVUserDefinedFavourite favourite;
    ASSERT_TRUE(codec.importFavourite(favourite, path));
    EXPECT_EQ(favourite.name(), "Primero");
    EXPECT_EQ(favourite.countOfSubFavourites(), 1);
}

// The file's declared encoding is how its bytes are read: an accented name
// comes out as the letters written, never as replacement characters.
TEST_F(FavouriteFiles, ReadsTheEncodingTheFileDeclares) {
    struct Case {
        const char* what;
        std::string declaration;
        std::string name;  // as bytes in the file
    };
    // The literals are split before the last letter because a hex escape takes every hex digit
    // that follows: `\xF1a` would be read as one number too large for a char. After `\xF3` no
    // split is needed, as `n` is not a hex digit. The letters ó and ñ are the single bytes F3 and
    // F1 in Latin-1 and the pairs C3 B3 and C3 B1 in UTF-8, so all four rows must give the same
    // name.
    const Case cases[] = {
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "Cami\xF3n de Espa\xF1""a"},
        {"latin1 in single quotes", "<?xml version='1.0' encoding='latin1'?>", "Cami\xF3n de Espa\xF1""a"},
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "Cami\xC3\xB3n de Espa\xC3\xB1""a"},
        {"no declaration", "", "Cami\xC3\xB3n de Espa\xC3\xB1""a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An XML declaration counts only at the very start of a file, so it is put in front of a
        // root written by hand.
        const QString path = write("latin.kova", c.declaration + "<kova>" + favouriteXml(c.name) + "</kova>");
        KVUserDefinedFavourite favourite;
        ASSERT_TRUE(codec.importFavourite(favourite, path));
        EXPECT_EQ(favourite.name(), QStringLiteral("Camión de España"));
        // The same bytes go through the update reader as well, since both ways in have to decode a
        // name alike.
        const auto update = codec.UpdateFavourites(path);
        // The size is read only when there is a value, thanks to the short circuit. A failure ends
        // the test before `front()` is called on an empty list.
        ASSERT_TRUE(update && update->size() == 1u);
        EXPECT_EQ(update->front()->name(), QStringLiteral("Camión de España"));
    }
}

struct HostileCase {
    const char* name;
    std::string text;
    // Matched as a substring, so the rest of the message may be reworded without touching the
    // table.
    const char* problem;  // part of the reason given
};

// `FavouriteFiles` already derives from `::testing::Test`, so only the parameter interface is
// added. `TestWithParam` would bring in a second `Test` base.
class HostileFavouriteFile : public FavouriteFiles, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFavouriteFile, IsRefusedWithAReason) {
    const HostileCase& c = GetParam();
    const QString path = write("hostile.kova", c.text);
    QString error;
    KVUserDefinedFavourite favourite;
    // Either step may be the one that refuses. The import runs only if the check passed, so a
    // reason given by the check is not overwritten by the import, and `error` holds the words of
    // the step that said no.
    EXPECT_FALSE(codec.isValidFavouriteFile(path, &error) && codec.importFavourite(favourite, path, &error));
    EXPECT_NE(error.indexOf(QLatin1String(c.problem)), -1) << error.toStdString();
    // As an update it yields no favourite either.
    const auto update = codec.UpdateFavourites(path);
    // The table mixes files refused as a whole with readable ones that hold no usable favourite,
    // so both no value and an empty list are accepted here.
    EXPECT_TRUE(!update || update->empty());
}

// Names run from F0 upwards, so 1001 gives F0 to F1000, one favourite more than the limit named in
// the expected message.
std::string manyFavourites(int count) {
    std::string all;
    for (int i = 0; i < count; ++i) all += favouriteXml("F" + std::to_string(i));
    return exchangeFile(all);
}

// The first rows fail as documents and the later ones by their content. In Entities, `&y;` would
// expand to three times the text of `x`, but the file is refused for declaring a document type at
// all. NoFavourite, MissingConnectionName and WrongType are well formed, so their reasons must
// come from looking at the elements.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileFavouriteFile,
    ::testing::Values(
        HostileCase{"Entities",
                    "<?xml version=\"1.0\"?><!DOCTYPE kova [<!ENTITY x \"xxxxxxxxxx\"><!ENTITY y \"&x;&x;&x;\">]>"
                    "<kova>" + favouriteXml("&y;") + "</kova>",
                    "document type"},
        HostileCase{"NotXml", "this is not a favourite", "not an XML document"},
        // An encoding it cannot honour is refused rather than read wrongly.
        HostileCase{"UnknownEncoding",
                    "<?xml version=\"1.0\" encoding=\"ebcdic-us\"?><kova>" + favouriteXml("Cami\x9An") + "</kova>",
                    "ebcdic-us"},
        // Unclosed tags are not repaired into something half read.
        HostileCase{"Unclosed", "<kova><favorite><name>Cortado</name><url>u</url>", "not an XML document"},
        HostileCase{"TooMany", manyFavourites(1001), "more than 1000 favourites"},
        HostileCase{"NoFavourite", exchangeFile("<wwan-connection/>"), "holds no favourite"},
        HostileCase{"MissingConnectionName",
                    exchangeFile("<favorite><name>S</name><url/><file/><use-connection>0</use-connection></favorite>"),
                    "lacks an element"},
        HostileCase{"WrongType", exchangeFile(with("<name>T</name><type>abc</type>" + kRequired)),
                    "wrong value"}),
    [](const auto& test) { return std::string(test.param.name); });

// A huge file is refused by its size, before anything of it is parsed.
TEST_F(FavouriteFiles, AHundredMegabyteFileIsRefusedByItsSize) {
    const QString path = write("huge.kova", exchangeFile(favouriteXml("Grande")));
    // `truncate` lengthens the file here, to 104857600 bytes, and the added part reads as zeros.
    // Nothing of that size has to be built in memory or written by the test. The start is still a
    // complete favourite, so a reader that looked only at the beginning would accept it.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 100LL * 1024 * 1024), 0);
    QString error;
    EXPECT_FALSE(codec.isValidFavouriteFile(path, &error));
    EXPECT_NE(error.indexOf(QLatin1String("larger than")), -1) << error.toStdString();
    // A refused file gives no value, which is not the same as an update that holds no favourites.
    EXPECT_FALSE(codec.UpdateFavourites(path).has_value());
}

// ---- update files

TEST_F(FavouriteFiles, AnUpdateKeepsItsCompleteFavouritesInOrderAndRefusesHalfOnesWhole) {
    // The middle favourite lacks its `connection-name`. It has to be dropped without taking its
    // neighbours along, so two of the three remain and Dos moves up to index 1.
    const QString path = write(
        "update.xml", "<update><favorite-list>" + favouriteXml("Uno") +
                          "<favorite><name>Sin conexión</name><url>u</url><file/><use-connection>1</use-connection>"
                          "</favorite>" +
                          favouriteXml("Dos") + "</favorite-list></update>");
    auto update = codec.UpdateFavourites(path);
    ASSERT_TRUE(update.has_value());
    ASSERT_EQ(update->size(), 2u);
    EXPECT_EQ((*update)[0]->name(), "Uno");
    EXPECT_EQ((*update)[1]->name(), "Dos");
    // Favourites from an update are the operator's, unlike those of `importFavourite`, which this
    // suite reads into user-defined ones.
    EXPECT_FALSE((*update)[0]->isUserDefined());

    // An update without favourites is a valid answer: there is a value, and its list is empty.
    const QString empty = write("empty.xml", "<update/>");
    auto none = codec.UpdateFavourites(empty);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

// ---- exchange files

struct ExportCase {
    const char* name;
    bool userDefined;
    bool sendUserData;
    bool useConnection;
    bool withProfile;
    // Kept as text because it is compared with the attribute as written: "1" for an operator
    // favourite, "0" for a user's.
    const char* readonly;
    // The elements expected directly below the root, in order.
    std::vector<std::string> rootChildren;
};

class FavouriteExport : public FavouriteFiles, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(FavouriteExport, WritesTheFavouriteAndReadsBack) {
    const ExportCase& c = GetParam();
    std::unique_ptr<KVFavourite> favourite;
    if (c.userDefined)
        favourite = std::make_unique<KVUserDefinedFavourite>();
    else
        favourite = std::make_unique<KVSystemFavourite>();
    KVSubFavourite* sub = favourite->addEmptySubFavourite();
    // The name needs both escaping and a proper encoding to survive: `&`, `<` and `>` are markup
    // in XML, and ñ and í take more than one byte in UTF-8. The `&` in the address below tests the
    // escaping once more.
    favourite->setName(QStringLiteral("Señal & <Mía>"));
    favourite->setSendUserData(c.sendUserData);
    sub->setType(KVFavouriteTypeFile);
    sub->setUrl(QStringLiteral("https://a.example/?a=1&b=2"));
    sub->setFile(QStringLiteral("/home/u/Documentos/guía.pdf"));
    sub->setConnectionName(QStringLiteral("Internet Pultaro"));
    sub->setUseConnection(c.useConnection);
    sub->setShowAsService(true);

    KVSystemProfilev2 profile(QStringLiteral("Internet Pultaro"));
    pugi::xml_document profileDocument;
    profileDocument.load_string(connectionXml("Internet Pultaro").c_str());
    // The profile is filled by its own codec, and the favourite's connection name above matches
    // it. Should this load fail, the test stops before it exports a half-filled profile.
    ASSERT_TRUE(KVProfileXMLCodec().loadProfile(profile, profileDocument.document_element()));

    const QString path = dir.filePath(QStringLiteral("out.kova"));
    ASSERT_TRUE(codec.exportFavourite(*favourite, c.withProfile ? &profile : nullptr, path, QStringLiteral("mx")));

    pugi::xml_document written;
    // `parse_default` drops the declaration. Without `parse_declaration` the first child would be
    // the root element, and the encoding checked next would come out empty.
    ASSERT_TRUE(written.load_file(QFile::encodeName(path).constData(), pugi::parse_default | pugi::parse_declaration));
    EXPECT_EQ(std::string(written.first_child().attribute("encoding").value()), "UTF-8");
    const pugi::xml_node root = written.document_element();
    EXPECT_EQ(std::string(root.name()), "kova");
    EXPECT_EQ(std::string(root.attribute("country").value()), "mx");
    std::vector<std::string> children;
    for (pugi::xml_node child : root.children()) children.emplace_back(child.name());
    EXPECT_EQ(children, c.rootChildren);
    const pugi::xml_node element = root.child("favorite");
    EXPECT_EQ(std::string(element.attribute("readonly").value()), c.readonly);
    EXPECT_EQ(std::string(element.attribute("userdata").value()), c.sendUserData ? "1" : "0");
    std::vector<std::string> fields;
    for (pugi::xml_node child : element.children()) fields.emplace_back(child.name());
    // The vectors are compared in order, so moving a field in the writer fails here as well as
    // dropping one. The connection name is expected even when the favourite does not use a
    // connection.
    EXPECT_EQ(fields, (std::vector<std::string>{"name", "type", "url", "file", "use-connection", "show-as-service",
                                                "connection-name"}));

    // Whatever kind it was, it comes back as the user's, with the same data.
    KVUserDefinedFavourite back;
    ASSERT_TRUE(codec.importFavourite(back, path));
    EXPECT_EQ(back.name(), favourite->name());
    EXPECT_EQ(back.sendUserData(), c.sendUserData);
    // The expected dictionary is a copy of what was exported with two entries overwritten, so a
    // field added to `asDictionary` later is compared as well. The lambda is called on the spot
    // and its result is the second argument.
    EXPECT_EQ(back.subFavourite()->asDictionary(), [&] {
        QVariantMap expected = sub->asDictionary();
        expected.insert(QStringLiteral("name"), QStringLiteral(""));
        expected.insert(QStringLiteral("showAsService"), 0);  // not read back
        return expected;
    }());
    EXPECT_EQ(back.subFavourite()->type(), KVFavouriteTypeFile);
    EXPECT_EQ(back.subFavourite()->urlOrFile(), sub->file());
}

// The profile is written only when one is given and the favourite uses a connection. The last two
// rows take away one condition each: UserWithoutProfile connects but passes no profile,
// ProfileButNoConnectionUse passes one but does not connect.
INSTANTIATE_TEST_SUITE_P(
    Table, FavouriteExport,
    ::testing::Values(ExportCase{"OperatorWithProfile", false, true, true, true, "1", {"favorite", "wwan-connection"}},
                      ExportCase{"UserWithProfile", true, false, true, true, "0", {"favorite", "wwan-connection"}},
                      ExportCase{"UserWithoutProfile", true, true, true, false, "0", {"favorite"}},
                      ExportCase{"ProfileButNoConnectionUse", true, false, false, true, "0", {"favorite"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A profile's password travels in the file, so only its owner may read one that holds a profile.
TEST_F(FavouriteFiles, AnExportIsReplacedWholeAndPrivateWhenItCarriesAProfile) {
    KVUserDefinedFavourite favourite;
    KVSubFavourite* sub = favourite.addEmptySubFavourite();
    favourite.setName(QStringLiteral("Con perfil"));
    sub->setUseConnection(true);
    KVSystemProfilev2 profile(QStringLiteral("P"));
    const QString path = dir.filePath(QStringLiteral("out.kova"));
    // A file already stands at the target, so the export has to replace it, and the mode checked
    // below has to hold for the replacement too.
    writeText(path, "former");
    ASSERT_TRUE(codec.exportFavourite(favourite, &profile, path, QStringLiteral("mx")));
    struct stat facts {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &facts), 0);
    // The mask drops the file type bits that `st_mode` also carries. 0600 lets the owner read and
    // write and gives nothing to group or others.
    EXPECT_EQ(facts.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.kova"}) << "no temporary left behind";

    // The folder does not exist and the export is not expected to create it, so it reports
    // failure.
    EXPECT_FALSE(codec.exportFavourite(favourite, nullptr, dir.filePath(QStringLiteral("missing/folder/out.kova")),
                                      QStringLiteral("mx")));
}

}  // namespace
