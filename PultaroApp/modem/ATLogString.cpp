/*
 * Turns modem traffic into text fit for the log. Both entry points replace each non-empty secret
 * with the same fixed mask; the byte version then writes what is not printable ASCII as escapes
 * and cuts the result at a length limit. Masking comes first, while the secrets still stand as
 * they were sent: once bytes are escaped or cut, a secret might no longer match.
 */
#include "PultaroApp/modem/ATLogString.h"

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
    // Three octal digits, the top one from two bits: 0xE9 becomes "\351".
    out.push_back('\\');
    out.push_back(static_cast<char>('0' + ((byte >> 6) & 7)));
    out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
    out.push_back(static_cast<char>('0' + (byte & 7)));
}

}  // namespace

QString ATMaskSecrets(const QString& text, const QStringList& secrets) {
    QString masked = text;
    for (const QString& secret : secrets) {
        // An empty search text matches at every position, which would scatter the mask through the
        // whole text.
        if (!secret.isEmpty()) masked.replace(secret, QString::fromLatin1(kMask));
    }
    return masked;
}

std::string ATLogString(const QByteArray& bytes, const QStringList& secrets) {
    QByteArray masked = bytes;
    for (const QString& secret : secrets) {
        if (!secret.isEmpty()) masked.replace(secret.toLatin1(), kMask);
    }
    std::string out;
    out.reserve(std::min<std::size_t>(static_cast<std::size_t>(masked.size()) + 16, kATLogStringLimit));
    for (char c : masked) {
        // Room for the longest escape and the closing "...".
        if (out.size() + 4 + 3 > kATLogStringLimit) {
            out += "...";
            break;
        }
        appendEscaped(out, static_cast<unsigned char>(c));
    }
    return out;
}
