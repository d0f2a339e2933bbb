// The address a launch request opens: typed addresses without a scheme lose
// their blanks and become http; web and file addresses stay as written (a
// file address only with an absolute path);
// anything else is refused with the reason the user is shown.

#include <gtest/gtest.h>

#include "PultaroApp/services/ServiceAddress.h"

namespace {

using pn::services::AddressRefusal;
using pn::services::serviceAddress;

TEST(ServiceAddress, OpenedAddresses) {
    const struct {
        const char* typed;
        const char* opened;
    } cases[] = {
        {" a b.com", "http://ab.com"},
        {"www.operator.example\t/portal\n", "http://www.operator.example/portal"},
        {"example.com:8080/p", "http://example.com:8080/p"},
        {"http://operator.example/a?b=1", "http://operator.example/a?b=1"},
        {"https://operator.example/mi cuenta", "https://operator.example/mi%20cuenta"},
        {"HTTPS://Operator.example/", "https://operator.example/"},
        {" http://operator.example", "http://operator.example"},
        {"file:///tmp/x", "file:///tmp/x"},
        {"file:///home/u/My Intranet/i.html", "file:///home/u/My%20Intranet/i.html"},
        {" FILE:///home/u/a b.html\n", "file:///home/u/a%20b.html"},
    };
    for (const auto& c : cases) {
        const auto address = serviceAddress(QString::fromUtf8(c.typed));
        ASSERT_TRUE(std::holds_alternative<QUrl>(address)) << c.typed;
        EXPECT_EQ(std::get<QUrl>(address).toString(QUrl::FullyEncoded), QString::fromUtf8(c.opened)) << c.typed;
    }
}

TEST(ServiceAddress, AWebAddressKeepsItsBlanks) {
    // Not joined into another host: a blank in the host makes the address unusable.
    const auto address = serviceAddress(QStringLiteral("https://x y"));
    if (const auto* url = std::get_if<QUrl>(&address)) {
        EXPECT_NE(url->host(), QStringLiteral("xy"));
    }
    EXPECT_EQ(address, (decltype(address){AddressRefusal{QStringLiteral("service.url.error.invalid")}}));
}

TEST(ServiceAddress, RefusedAddresses) {
    const struct {
        const char* typed;
        const char* reason;
    } cases[] = {
        {"", "service.url.error.empty"},
        {" \t\n ", "service.url.error.empty"},
        {"javascript:alert(1)", "service.url.error.scheme"},
        {"JavaScript:alert(1)", "service.url.error.scheme"},
        {"ftp://operator.example/f", "service.url.error.scheme"},
        {"mailto:help@operator.example", "service.url.error.scheme"},
        {"data:text/html,<b>x</b>", "service.url.error.scheme"},
        {"http://", "service.url.error.invalid"},
        {"https:///path-only", "service.url.error.invalid"},
        {"//operator.example", "service.url.error.invalid"},
        {"file://", "service.url.error.invalid"},
        {"file:foo", "service.url.error.invalid"},
        {"file:My Intranet/i.html", "service.url.error.invalid"},
    };
    for (const auto& c : cases) {
        const auto address = serviceAddress(QString::fromUtf8(c.typed));
        const auto* refusal = std::get_if<AddressRefusal>(&address);
        ASSERT_NE(refusal, nullptr) << c.typed << " -> " << qPrintable(std::get<QUrl>(address).toString());
        EXPECT_EQ(refusal->reasonKey, QString::fromUtf8(c.reason)) << c.typed;
    }
}

}  // namespace
