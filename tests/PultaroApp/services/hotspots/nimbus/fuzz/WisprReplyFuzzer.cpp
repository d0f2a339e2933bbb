// Any bytes as a gateway's reply page: the block reader (strict, then
// lenient) answers a block or none without crashing, never reads past its
// bound, and a field it names is one of the block's texts. The same bytes
// answer every request of a login, as a page and as a redirect's body: the
// login's rules end it within a bounded number of requests, and never post
// the IMSI and the MAC anywhere but the partner's https hosts.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "PultaroApp/services/hotspots/nimbus/NimbusForms.h"
#include "PultaroApp/services/hotspots/nimbus/WisprBlock.h"
#include "PultaroApp/services/hotspots/nimbus/WisprLoginRules.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void converse(const QByteArray& bytes) {
    using pn::hotspots::WisprReply;
    using pn::hotspots::WisprStep;
    const QStringList partner{QStringLiteral("gw.example")};
    pn::hotspots::WisprLoginRules rules(partner, QUrl(QStringLiteral("https://gw.example/register")));
    WisprStep step = rules.landing(QUrl(QStringLiteral("http://hotspot.example/")));
    // The bytes' first line names where a redirect points.
    const QUrl location(QString::fromUtf8(bytes.left(bytes.indexOf('\n'))));
    int requests = 0;
    for (; step.kind == WisprStep::Kind::Send; ++requests) {
        require(requests < 200);
        if (step.request.postsForm) require(pn::hotspots::isPartnerAddress(step.request.url, partner));
        WisprReply reply;
        reply.kind = requests % 3 == 2 ? WisprReply::Kind::Redirected : WisprReply::Kind::Answered;
        reply.status = reply.kind == WisprReply::Kind::Redirected ? 302 + requests % 7 : 200;
        reply.body = bytes;
        reply.location = location;
        step = rules.next(reply, std::chrono::seconds(40));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString reply =
        QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    converse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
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
