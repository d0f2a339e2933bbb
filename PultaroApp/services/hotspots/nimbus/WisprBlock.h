#pragma once
// Reading the access gateway's parameter block out of a reply page. Gateways
// put it anywhere in an HTML page (often inside a comment), so the block is
// cut out between its first opening and first closing tag and only that part
// is read as XML, leniently: gateways write raw "&" in addresses, so a block
// that is not well-formed is read again with those escaped, and failing that
// its text-only elements are taken one by one. Pure functions, no network.

#include <QHash>
#include <QString>
#include <optional>

namespace pn::hotspots {

inline const QString kWisprStartTag = QStringLiteral("<WISPAccessGatewayParam");
inline const QString kWisprEndTag = QStringLiteral("</WISPAccessGatewayParam>");
inline const QString kWisprLoginUrlField = QStringLiteral("LoginURL");
inline const QString kWisprAccessLocationField = QStringLiteral("AccessLocation");
inline const QString kWisprResponseCodeField = QStringLiteral("ResponseCode");
inline const QString kWisprReplyMessageField = QStringLiteral("ReplyMessage");
inline const QString kWisprLogoffUrlField = QStringLiteral("LogoffURL");
inline const QString kWisprLoginResultsUrlField = QStringLiteral("LoginResultsURL");
inline const QString kWisprDelayField = QStringLiteral("Delay");

// The gateway's answer to a login that it accepted, and to one it is still
// deciding on (the results address tells, after the delay).
inline constexpr int kWisprLoginSucceeded = 50;
inline constexpr int kWisprAuthenticationPending = 201;
// Blocks larger than this are not read: a real one is well under a kilobyte.
inline constexpr qsizetype kMaxWisprBlockChars = 64 * 1024;

class WisprBlock {
  public:
    // The text of the one element of that name anywhere in the block; none
    // when it is missing or appears more than once.
    std::optional<QString> field(const QString& name) const;
    // ResponseCode as a number; none when absent or not a number.
    std::optional<int> responseCode() const;
    // The field names and values, addresses without their queries, for the log.
    QString textForLog() const;

  private:
    friend std::optional<WisprBlock> wisprBlockFromReply(const QString& reply);
    static std::optional<WisprBlock> fromXml(const QString& text);
    static std::optional<WisprBlock> fromLeafElements(const QString& text);
    void add(const QString& name, const QString& text);

    QHash<QString, QString> unique_;
    QHash<QString, int> counts_;
};

// The block of the reply; none when either tag is missing, the closing tag
// comes first, the block is too large, or not even its text-only elements
// can be read.
std::optional<WisprBlock> wisprBlockFromReply(const QString& reply);

// True when the body of a redirect answers the request itself: its block
// holds a ResponseCode, so the gateway decided there and only sends the
// browser on, to a page of its own or the user's.
bool isAnswerInRedirect(const QString& body);

// True for the partner's partner locations ("owfch" and three digits), where
// the client does not log in.
bool isPartnersPartnerLocation(const QString& accessLocation);

}  // namespace pn::hotspots
