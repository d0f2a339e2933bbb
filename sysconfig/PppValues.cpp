/*
 * Decides by allow-lists and small character checks whether a value may go into the daemon's
 * files. Names are split at their dots and each label is checked alone; access point names add the
 * chat keyword test to the host label rules. Quoting does no checking of its own and relies on the
 * text having passed the account text check first.
 */
#include "sysconfig/PppValues.h"

#include <algorithm>
#include <array>

#include "platform/plist/Utf8.h"
#include "sysconfig/SysconfigStatus.h"

namespace sysconfig {

namespace {

// Plain ASCII ranges, so the answer doesn't depend on the locale and bytes of multi-byte
// characters never count as letters.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 there and pass for a
// value below 0x20.
bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

// Words the chat program reads as commands rather than as text to expect.
constexpr std::array<std::string_view, 8> kChatKeywords = {"ABORT",  "CLR_ABORT",  "TIMEOUT", "SAY",
                                                           "REPORT", "CLR_REPORT", "ECHO",    "HANGUP"};

bool isChatKeyword(std::string_view label) {
    return std::any_of(kChatKeywords.begin(), kChatKeywords.end(),
                       [&](std::string_view keyword) { return equalsIgnoringCase(label, keyword); });
}

bool isHostLabel(std::string_view label) {
    if (label.empty() || label.size() > 63) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    return std::all_of(label.begin(), label.end(), [](char c) { return isAlnum(c) || c == '-'; });
}

bool isValidLabel(std::string_view label) { return isHostLabel(label) && !isChatKeyword(label); }

// The part after the last dot is checked too, even when it is empty. For "a..b" the second label
// is empty, and for "a." the last one is, so a check that refuses empty labels refuses both names.
template <class LabelCheck>
bool allLabels(std::string_view name, LabelCheck check) {
    for (std::size_t start = 0;;) {
        const auto dot = name.find('.', start);
        if (!check(
                name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start))) {
            return false;
        }
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

}  // namespace

bool PppIsValidAccessPointName(std::string_view apn) {
    if (apn.empty()) return true;
    if (apn.size() > kMaxAccessPointNameOctets) return false;
    // Each label is tested against the keywords, so "abort.example" is refused just as "ABORT" is.
    return allLabels(apn, isValidLabel);
}

bool PppIsValidDomainName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxDomainNameOctets && allLabels(name, isHostLabel);
}

bool PppIsValidAccountText(std::string_view text) {
    // The size is in octets, not characters: an "é" in UTF-8 counts as two.
    if (text.size() > kMaxAccountTextOctets) return false;
    if (!plist::isValidUtf8(text)) return false;
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return isControl(c) || c == '"' || c == '\''; });
}

bool PppIsValidDeviceName(std::string_view name) {
    // Refusing a leading dot rules out "." and ".."; with "/" not allowed below, the name can't
    // lead out of the device folder.
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return isAlnum(c) || c == '.' || c == '_' || c == '-'; });
}

bool PppIsValidFileID(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return isAlnum(c) || c == '_' || c == '-'; });
}

bool PppIsSafePath(std::string_view path) {
    if (path.empty() || path.front() != '/') return false;
    return std::none_of(path.begin(), path.end(), [](char c) {
        return isControl(c) || c == ' ' || c == '"' || c == '\'' || c == '\\' || c == '`' || c == '$';
    });
}

// Only backslashes are escaped: a\b becomes a\\b between the quotes. A double quote in the text
// would end the quoting early, so the text must have been validated.
std::string PppQuote(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// Fields that are absent pass. The access point name is held in remoteAddress.
std::int32_t PppValidateDigest(const PPPDigest& digest) {
    if (digest.accountName && !PppIsValidAccountText(*digest.accountName)) return kParamErr;
    if (digest.password && !PppIsValidAccountText(*digest.password)) return kParamErr;
    if (digest.remoteAddress && !PppIsValidAccessPointName(*digest.remoteAddress)) return kParamErr;
    return kNoErr;
}

}  // namespace sysconfig
