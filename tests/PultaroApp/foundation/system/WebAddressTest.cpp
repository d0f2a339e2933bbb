// Which addresses count as web pages the browser may open.

#include <gtest/gtest.h>

#include "PultaroApp/foundation/system/WebAddress.h"

namespace {

TEST(WebAddress, OnlyHttpAndHttpsWithAHost) {
    struct Case {
        const char* address;
        bool web;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"https://portal.example.com:8443/login?next=%2F", true},
        {"HTTPS://Example.COM/", true},
        {"http://192.0.2.1/", true},
        {"http:/path-only", false},
        {"https:", false},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"file://host/share", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"mailto:someone@example.com", false},
        {"example.com", false},
        {"", false},
        {"http://exa mple.com/", false},
    };
    // StrictMode keeps Qt from repairing an address while parsing, so the row with a space in its
    // host arrives as an invalid URL.
    for (const Case& c : cases)
        EXPECT_EQ(pn::isWebAddress(QUrl(QString::fromLatin1(c.address), QUrl::StrictMode)), c.web) << c.address;
}

}  // namespace
