// Any bytes as a document handed to the application: the reader answers one
// kind, and the Wi-Fi element it hands on is XML that the Wi-Fi import,
// which wraps it in an exchange file's root, can read again.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <pugixml.hpp>
#include <string_view>

#include "PultaroApp/shell/OpenedDocument.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(kOpenedDocumentLimits.bytes)) return 0;  // refused unread
    const OpenedDocument document =
        readOpenedDocumentText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    require((document.kind == OpenedDocument::Kind::Unreadable) == !document.problem.isEmpty());
    require((document.kind == OpenedDocument::Kind::WifiConnection) == !document.wifiElementXml.isEmpty());
    if (document.kind != OpenedDocument::Kind::WifiConnection) return 0;

    const QByteArray wrapped = "<kova>" + document.wifiElementXml.toUtf8() + "</kova>";
    pugi::xml_document exchange;
    require(exchange.load_buffer(wrapped.constData(), std::size_t(wrapped.size()), pugi::parse_default,
                                 pugi::encoding_utf8));
    const pugi::xml_node only = exchange.document_element().first_child();
    require(std::string_view(only.name()) == "wifi-connection" && !only.next_sibling());
    return 0;
}
