// Feeds arbitrary bytes to the check of a downloaded update file, with each
// category's XPath: the bounded document and the search for what the
// category promises.

#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "PultaroApp/services/news/NewsEntries.h"
#include "PultaroApp/services/news/UpdateFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* category : {"update-connections", "update-favorites", "update-hotspots"})
        pn::news::updateContentProblem(bytes, pn::news::updateKindOf(QString::fromLatin1(category))->xpath);
    return 0;
}
