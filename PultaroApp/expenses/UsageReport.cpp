/*
 * Writes the pending usage report as XML and reads it back to carry over, list or take out its
 * records. Building always starts a new document with the context passed in and copies only
 * records from the old report, so the old context goes with each rewrite. Listing and removing
 * compare records by the same raw text, so the list taken from usageReportRecords before sending
 * can be handed to usageReportWithout afterwards. Nothing is kept between calls: the caller holds
 * the report text.
 */
#include "PultaroApp/expenses/UsageReport.h"

#include <pugixml.hpp>
#include <sstream>

#include "logcore/LCLogMacros.h"

namespace {

std::string stdText(const QString& text) { return text.toStdString(); }

void child(pugi::xml_node parent, const char* name, const QString& text) {
    parent.append_child(name).text().set(stdText(text).c_str());
}

// format_raw adds no indentation or line breaks of its own, so the text depends on the content of
// the node alone. Both the listing and the removal must use this one form, or sent records would
// no longer be found.
QString canonical(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

// The report as a tree, or nothing when there is none or it is refused (the
// file may have been changed behind our back: it is read as outside XML).
std::shared_ptr<pugi::xml_document> parse(const QString& text) {
    // No pending report is an ordinary state, so the empty text returns before the reader and
    // leaves no warning in the log.
    if (text.isEmpty()) return nullptr;
    pn::xml::XmlRead read = pn::xml::parseBoundedXml(text.toUtf8(), kUsageReportLimits);
    if (!read) {
        LC_LOG_WARN("the pending usage report is refused: %s", qUtf8Printable(read.error));
        return nullptr;
    }
    // XML with another root counts as no report, so callers that get a document can take the root
    // element for granted.
    if (!read.document->child("zorv-stats")) return nullptr;
    return std::move(read.document);
}

QString save(const pugi::xml_document& document) {
    std::ostringstream out;
    // The encoding is fixed because QString::fromStdString below decodes the bytes as UTF-8.
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

}  // namespace

QString buildUsageReport(const UsageReportContext& context, const QString& previous,
                         const std::optional<PNUsageEntry>& record, const QString& smsDevice,
                         const std::vector<UsageSmsRecord>& sms) {
    pugi::xml_document document;
    auto declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("zorv-stats");
    root.append_attribute("version") = "1.0";
    pugi::xml_node contextNode = root.append_child("context");
    child(contextNode, "user-id", context.userID);
    child(contextNode, "user-type", QString::number(context.userType));
    child(contextNode, "country", context.country);
    child(contextNode, "app-version", QStringLiteral("8.9"));
    child(contextNode, "os-id", QString::number(context.osID));

    // Null when the previous report is empty or refused; carry then does nothing and the new
    // report holds just what was passed in.
    const std::shared_ptr<pugi::xml_document> old = parse(previous);
    auto carry = [&](const char* type) {
        if (!old) return;
        for (pugi::xml_node node : old->child("zorv-stats").children("record")) {
            // append_copy makes a deep copy in the new document, so the result does not depend on
            // the old tree, which is freed on return.
            if (QString::fromUtf8(node.attribute("type").value()) == QLatin1String(type)) root.append_copy(node);
        }
    };
    carry("connection");
    if (record) {
        pugi::xml_node node = root.append_child("record");
        node.append_attribute("type") = "connection";
        child(node, "service-id", QString::number(record->service));
        child(node, "apn", record->apn);
        child(node, "device", record->actualdevice);
        child(node, "recv-bytes", QString::number(PNUsageEntry::wholeBytes(record->inTraffic)));
        child(node, "sent-bytes", QString::number(PNUsageEntry::wholeBytes(record->outTraffic)));
        child(node, "start-time", QString::number(record->initialTimestamp));
        child(node, "end-time", QString::number(record->finalTimestamp));
        child(node, "conn-type", QString::number(record->tech));
        child(node, "tech-type", QStringLiteral("1"));
    }
    carry("sms");
    for (const UsageSmsRecord& message : sms) {
        pugi::xml_node node = root.append_child("record");
        node.append_attribute("type") = "sms";
        child(node, "service-id", message.serviceID);
        child(node, "device", smsDevice);
        child(node, "time", message.timeStamp);
    }
    return save(document);
}

QStringList usageReportRecords(const QString& report) {
    QStringList records;
    const std::shared_ptr<pugi::xml_document> document = parse(report);
    if (!document) return records;
    for (pugi::xml_node node : document->child("zorv-stats").children("record")) records << canonical(node);
    return records;
}

QString usageReportWithout(const QString& report, const QStringList& sent) {
    const std::shared_ptr<pugi::xml_document> document = parse(report);
    if (!document) return {};
    // A working copy that shrinks with each match, so equal records are counted: with one A in
    // `sent` and two in the report, the first A goes and the second stays.
    QStringList remaining = sent;
    pugi::xml_node root = document->child("zorv-stats");
    bool anyLeft = false;
    for (pugi::xml_node node = root.child("record"); node;) {
        // Fetched before the node may be removed, since remove_child destroys the node and its
        // link to the next one.
        pugi::xml_node next = node.next_sibling("record");
        const qsizetype at = remaining.indexOf(canonical(node));
        if (at >= 0) {
            remaining.removeAt(at);
            root.remove_child(node);
        } else {
            anyLeft = true;
        }
        node = next;
    }
    // The context alone does not keep a report alive. The empty text returned instead is what
    // parse takes as no report at the next build.
    return anyLeft ? save(*document) : QString();
}
