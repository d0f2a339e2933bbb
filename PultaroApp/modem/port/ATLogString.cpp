#include "PultaroApp/modem/port/ATLogString.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pn {

namespace {

const QByteArray kMask = QByteArrayLiteral("****");

void appendEscaped(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case 0x1B:
            out += "\\e";
            return;
        default:
            break;
    }
    if (byte >= 0x20 && byte < 0x7F) {
        out.push_back(static_cast<char>(byte));
        return;
    }
    out.push_back('\\');
    out.push_back(static_cast<char>('0' + ((byte >> 6) & 7)));
    out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
    out.push_back(static_cast<char>('0' + (byte & 7)));
}

// Every occurrence of every non-empty secret, overlapping ones included,
// becomes part of a masked stretch; each stretch is written as one mask.
// Secrets replaced one after the other would leave the tail of a longer
// secret that a shorter one cut through ("1234" inside "12345678").
template <typename Text>
Text masked(const Text& text, const QList<Text>& secrets, const Text& mask) {
    std::vector<std::pair<qsizetype, qsizetype>> stretches;  // begin, end
    for (const Text& secret : secrets) {
        if (secret.isEmpty()) continue;
        for (qsizetype at = text.indexOf(secret); at >= 0; at = text.indexOf(secret, at + 1)) {
            stretches.emplace_back(at, at + secret.size());
        }
    }
    if (stretches.empty()) return text;
    std::sort(stretches.begin(), stretches.end());
    Text out;
    qsizetype copied = 0;
    for (std::size_t i = 0; i < stretches.size();) {
        const qsizetype begin = stretches[i].first;
        qsizetype end = stretches[i].second;
        // Overlapping occurrences join into one stretch.
        for (++i; i < stretches.size() && stretches[i].first < end; ++i)
            end = std::max(end, stretches[i].second);
        out += text.mid(copied, begin - copied);
        out += mask;
        copied = end;
    }
    out += text.mid(copied);
    return out;
}

QList<QByteArray> toLatin1(const QStringList& texts) {
    QList<QByteArray> bytes;
    bytes.reserve(texts.size());
    for (const QString& text : texts) bytes.append(text.toLatin1());
    return bytes;
}

}  // namespace

QString ATMaskSecrets(const QString& text, const QStringList& secrets) {
    return masked(text, secrets, QString::fromLatin1(kMask));
}

}  // namespace pn

std::string ATLogString(const QByteArray& bytes, const QStringList& secrets) {
    using pn::kATLogStringLimit;
    const QByteArray shown = pn::masked(bytes, pn::toLatin1(secrets), pn::kMask);
    std::string out;
    out.reserve(std::min<std::size_t>(static_cast<std::size_t>(shown.size()) + 16, kATLogStringLimit));
    for (char c : shown) {
        // Room for the longest escape and the closing "...".
        if (out.size() + 4 + 3 > kATLogStringLimit) {
            out += "...";
            break;
        }
        pn::appendEscaped(out, static_cast<unsigned char>(c));
    }
    return out;
}
