// Feeds arbitrary bytes to the reader of profile files from outside: parsing
// within the limits, loading every profile, the import checks (which compile
// IMSI expressions) and writing the result back out.

#include <cstddef>
#include <cstdint>

#include "PultaroApp/regional/profiles/KVProfileXMLCodec.h"
#include "PultaroApp/regional/profiles/ProfileXmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto read = pn::profilexml::parseProfileDocument(reinterpret_cast<const char*>(data), size);
    if (read.status != pn::profilexml::ProfileDocument::Status::Loaded) return 0;
    KVProfileXMLCodec codec;
    pugi::xml_document out;
    for (pugi::xml_node connection : pn::profilexml::connectionElements(*read.document)) {
        KVSystemProfilev2 profile(QStringLiteral("aName"));
        codec.loadProfile(profile, connection);
        KVProfileXMLCodec::importProblem(profile);
        profile.subProfileForContext({QStringLiteral("214070123456789"), false});
        profile.subProfile()->asDictionary();
        codec.exportProfileFavourite(profile, out);
    }
    return 0;
}
