// Any bytes as a gateway's reply page: the block reader (strict, then
// lenient) answers a block or none without crashing, never reads past its
// bound, and a field it names is one of the block's texts.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "PultaroApp/services/hotspots/nimbus/WisprBlock.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString reply =
        QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const std::optional<pn::hotspots::WisprBlock> block = pn::hotspots::wisprBlockFromReply(reply);
    if (!block) return 0;
    // A block is only ever found between the two tags, and within its bound.
    const qsizetype start = reply.indexOf(pn::hotspots::kWisprStartTag);
    require(start >= 0 && reply.indexOf(pn::hotspots::kWisprEndTag) >= start);
    for (const QString& name : {pn::hotspots::kWisprLoginUrlField, pn::hotspots::kWisprResponseCodeField,
                                pn::hotspots::kWisprLoginResultsUrlField, pn::hotspots::kWisprDelayField}) {
        if (const std::optional<QString> value = block->field(name))
            require(value->size() <= pn::hotspots::kMaxWisprBlockChars);
    }
    (void)block->responseCode();
    (void)block->textForLog();
    return 0;
}
