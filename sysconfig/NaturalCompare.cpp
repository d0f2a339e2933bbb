/*
 * Orders two strings by walking both at once, taking a pair of digit runs as one step and other
 * characters one at a time.
 */
#include "sysconfig/NaturalCompare.h"

namespace sysconfig {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char fold(char c, bool ignoreCase) {
    return ignoreCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

}  // namespace

int naturalCompare(std::string_view a, std::string_view b, bool ignoreCase) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Compare the numbers by value: skip leading zeros, then the
            // longer run is larger, equal lengths compare digit by digit.
            std::size_t si = i, sj = j;
            while (si < a.size() && a[si] == '0') ++si;
            while (sj < b.size() && b[sj] == '0') ++sj;
            std::size_t ei = si, ej = sj;
            while (ei < a.size() && isDigit(a[ei])) ++ei;
            while (ej < b.size() && isDigit(b[ej])) ++ej;
            // With leading zeros gone, length decides first: 10 beats 9 as two digits against one,
            // and no run is too long, as nothing is converted to an integer.
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            if (int c = a.substr(si, ei - si).compare(b.substr(sj, ej - sj)); c != 0) return c < 0 ? -1 : 1;
            // Runs of equal value are passed over whatever their zeros, so "07" and "7" compare as
            // 0.
            i = ei, j = ej;
            continue;
        }
        const char ca = fold(a[i], ignoreCase), cb = fold(b[j], ignoreCase);
        // Compared as unsigned bytes, so non-ASCII bytes sort after ASCII even where char is
        // signed.
        if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
        ++i, ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace sysconfig
