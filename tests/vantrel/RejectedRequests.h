/*
 * Builds two tables of dictionaries paired with the fault a validator must report, one for
 * requests and one for link events. Rows start from a valid dictionary or a request builder and
 * bring in what is wrong, so the expected fault points at that change. The parameterised suites in
 * RequestValidatorTest.cpp turn every row into a test of its own. Requests pass through the
 * general check first and only then, if it finds nothing, through the check of the service's files
 * or of the order; link events have a single check.
 */
#pragma once
// Requests the helper tool must refuse, each with the fault it is refused
// for. The dial-up requests name the port "lo", which every Linux machine
// has and the tool's copies in the build tree take as a port; the service
// orders are judged against a current set of "7" and "9".

#include <string>
#include <vector>

#include "VantrelTestSupport.h"
#include "vantrel/RequestValidator.h"

namespace vantrel_testing {

// One row of either table. The name becomes the last part of a GoogleTest test name, so it must be
// unique within its table and hold only letters, digits and underscores. The same name may stand
// in both tables, as EmptyService does, because each table feeds its own suite.
struct RejectedRequest {
    std::string name;
    // Holds the whole dictionary given to the validator, which for the second table is a link
    // event rather than a request.
    plist::Dictionary request;
    // Compared for equality with the one fault the validator returns, so a row with two things
    // wrong depends on the order of the checks. StartWithDialupKey, for example, also names a
    // service with no rendered files, yet expects UnknownKey because the general check answers
    // before the files are looked for.
    vantrel::RequestFault fault;
    // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it
    // the struct would be shown as a dump of its raw bytes, since it has no stream operator.
    friend void PrintTo(const RejectedRequest& r, std::ostream* out) { *out << r.name; }
};

// Rows for both stages of checking stand together, and the fault tells which stage answers.
// ServiceNotInTheCurrentSet asks for "9" and "5": the general check is given no set and lets it
// through, then the order check misses "5" in the set of "7" and "9".
// StartOfServiceNeverConfigured likewise is refused only once the service's files are looked for,
// so it needs a root that holds none for "9".
inline std::vector<RejectedRequest> rejectedRequests() {
    using vantrel::RequestFault;
    // This base must itself be accepted, or the rows derived from it could report the base's fault
    // instead of their own. RequestValidatorTest.cpp checks that as its "full dial-up request".
    const plist::Dictionary dialup = dialupRequest("lo");
    // Holds the base by reference, which is enough because it is called only while the list below
    // is built. The rows keep their own dictionaries and outlive it.
    auto with = [&](const std::string& key, plist::Value value) {
        // The base stays as it is, so no row sees another row's change. A key the base lacks is
        // added, which is how the UnknownKey row with "device" comes about.
        return changed(dialup, key, std::move(value));
    };
    // Several rows sit one step past a limit whose last good value RequestValidatorTest.cpp
    // accepts: 16 characters for a link name against 15, 65 for a service against 64, port 65536
    // against 65535, seven search domains against six. Move both sides together when a limit
    // changes. Nesting is told apart from a wrong type: a service given as the number 9 is
    // WrongType, as an array TooDeep. With proxies off, port 70000 is still refused, though port 0
    // or a missing port then passes.
    return {
        {"NestedDictionary", with("name", plist::Dictionary{{"a", plist::Value("b")}}),
         RequestFault::TooDeep},
        {"NestedOrder", serviceOrderRequest({plist::Value(plist::Array{"7"})}), RequestFault::TooDeep},
        {"InvalidUtf8Value", with("password", plist::Value("\xff\xfe")), RequestFault::InvalidText},
        {"InvalidUtf8Key", with("\xc3", plist::Value("x")), RequestFault::InvalidText},
        {"UnknownCommand", changed(serviceOrderRequest({"7"}), "cmd", plist::Value("reboot")),
         RequestFault::UnknownCommand},
        {"CommandNotText", changed(serviceOrderRequest({"7"}), "cmd", plist::Value(1)),
         RequestFault::UnknownCommand},
        {"DialupKeyNotReadByTheTool", with("device", plist::Value("x")), RequestFault::UnknownKey},
        {"ServiceOrderWithOtherKey", changed(serviceOrderRequest({"7"}), "name", plist::Value("x")),
         RequestFault::UnknownKey},
        {"BooleanAsText", with("useProxy", plist::Value("YES")), RequestFault::WrongType},
        {"PortAsText", with("httpProxyPort", plist::Value("3128")), RequestFault::WrongType},
        {"OrderNotAnArray", changed(serviceOrderRequest({}), "ServiceOrder", plist::Value("7")),
         RequestFault::WrongType},
        {"OrderOfNumbers", serviceOrderRequest({plist::Value(7)}), RequestFault::WrongType},
        // A link of the order is its interface's name and nothing else.
        {"LinkWithItsHardware",
         serviceOrderRequest({plist::Dictionary{{"DeviceName", plist::Value("eth0")},
                                                {"Hardware", plist::Value("AirPort")}}}),
         RequestFault::UnknownKey},
        {"LinkWithoutItsName", serviceOrderRequest({plist::Dictionary{}}), RequestFault::MissingKey},
        {"LinkNamedByNumber", serviceOrderRequest({plist::Dictionary{{"DeviceName", plist::Value(0)}}}),
         RequestFault::WrongType},
        {"LinkNameNested", serviceOrderRequest({plist::Dictionary{{"DeviceName", plist::Array{"eth0"}}}}),
         RequestFault::TooDeep},
        {"LinkNameAsPath", serviceOrderRequest({orderLink("../eth0")}), RequestFault::BadLinkName},
        {"LinkNameWithBlank", serviceOrderRequest({orderLink("eth0 up")}), RequestFault::BadLinkName},
        {"LinkNameEmpty", serviceOrderRequest({orderLink("")}), RequestFault::BadLinkName},
        {"LinkNameOver15", serviceOrderRequest({orderLink(std::string(16, 'e'))}), RequestFault::BadLinkName},
        // Mobile broadband's place: named so, and nothing else, once.
        {"PlaceOfAnotherTechnology", serviceOrderRequest({orderPlace("LAN")}), RequestFault::BadPlace},
        {"PlaceNamedByNumber", serviceOrderRequest({plist::Dictionary{{"Technology", plist::Value(3)}}}),
         RequestFault::WrongType},
        {"PlaceNested", serviceOrderRequest({plist::Dictionary{{"Technology", plist::Array{"WWAN"}}}}),
         RequestFault::TooDeep},
        {"PlaceWithALinkName",
         serviceOrderRequest(
             {plist::Dictionary{{"Technology", plist::Value("WWAN")}, {"DeviceName", plist::Value("eth0")}}}),
         RequestFault::UnknownKey},
        {"PlaceTwice", serviceOrderRequest({orderPlace(), "7", orderPlace()}),
         RequestFault::DuplicateService},
        {"NoModemScript", without(dialup, "modemScript"), RequestFault::MissingKey},
        {"NoOriginalModemScript", without(dialup, "originalModemScript"), RequestFault::MissingKey},
        {"NoPort", without(dialup, "bsdPort"), RequestFault::MissingKey},
        {"ScriptAsAbsolutePath", with("originalModemScript", plist::Value("/etc/shadow")),
         RequestFault::ScriptNotAName},
        {"ScriptAsRelativePath", with("originalModemScript", plist::Value("../system/preferences.plist")),
         RequestFault::ScriptNotAName},
        {"ScriptParentFolder", with("modemScript", plist::Value("..")), RequestFault::ScriptNotAName},
        {"InstalledScriptAsPath", with("modemScript", plist::Value("a/b")), RequestFault::ScriptNotAName},
        {"ScriptWithBlank", with("originalModemScript", plist::Value("Internal 56K Modem")),
         RequestFault::ScriptNotAName},
        {"ScriptNameTooLong", with("modemScript", plist::Value(std::string(65, 'a'))),
         RequestFault::ScriptNotAName},
        // The generic layer's default script: a request has no way to name it.
        {"DefaultScriptOfTheLayer", with("modemScript", plist::Value("Internal 56K Modem (v.90)")),
         RequestFault::ScriptNotAName},
        {"PortThatDoesNotExist", with("bsdPort", plist::Value("ttyNOPE9")), RequestFault::UnknownPort},
        {"PortAsPath", with("bsdPort", plist::Value("/dev/ttyUSB0")), RequestFault::UnknownPort},
        {"PortEscapingItsFolder", with("bsdPort", plist::Value("../net/lo")), RequestFault::UnknownPort},
        {"EmptyPort", with("bsdPort", plist::Value("")), RequestFault::UnknownPort},
        // Terminals of the machine that are no modem's: root's PPP daemon
        // and chat script would open them.
        {"PortIsAVirtualConsole", with("bsdPort", plist::Value("tty1")), RequestFault::UnknownPort},
        {"PortIsTheSystemConsole", with("bsdPort", plist::Value("console")), RequestFault::UnknownPort},
        {"PortIsASerialLine", with("bsdPort", plist::Value("ttyS0")), RequestFault::UnknownPort},
        {"PortIsTheControllingTerminal", with("bsdPort", plist::Value("tty")), RequestFault::UnknownPort},
        {"PortIsAConsoleByPath", with("bsdPort", plist::Value("/dev/console")), RequestFault::UnknownPort},
        {"PortOutsideTheDeviceFolder", with("bsdPort", plist::Value("/tmp/ttyUSB0")),
         RequestFault::UnknownPort},
        {"NameWithNewline", with("name", plist::Value("a\nb")), RequestFault::UnsafeText},
        {"LoginWithDoubleQuote", with("login", plist::Value("we\"b")), RequestFault::UnsafeText},
        {"PasswordWithSingleQuote", with("password", plist::Value("pa'ss")), RequestFault::UnsafeText},
        {"PasswordWithControlCharacter", with("password", plist::Value("pa\x01ss")),
         RequestFault::UnsafeText},
        {"LoginTooLong", with("login", plist::Value(std::string(256, 'a'))), RequestFault::UnsafeText},
        {"ProxyHostWithNewline", with("httpProxyAddress", plist::Value("proxy\nexample")),
         RequestFault::UnsafeText},
        {"APNWithNewline", with("longAPN", plist::Value("internet\nATH")), RequestFault::BadAccessPointName},
        {"APNWithQuote", with("longAPN", plist::Value("inter\"net")), RequestFault::BadAccessPointName},
        {"APNWithBlank", with("longAPN", plist::Value("in ternet")), RequestFault::BadAccessPointName},
        {"APNTooLong", with("longAPN", plist::Value(std::string(60, 'a') + "." + std::string(40, 'b'))),
         RequestFault::BadAccessPointName},
        {"APNEmptyLabel", with("longAPN", plist::Value("internet..example")),
         RequestFault::BadAccessPointName},
        {"APNIsAChatKeyword", with("longAPN", plist::Value("ABORT")), RequestFault::BadAccessPointName},
        {"APNLabelIsAChatKeyword", with("longAPN", plist::Value("internet.timeout")),
         RequestFault::BadAccessPointName},
        {"DNSFiveOctets", with("secondaryDNS", plist::Value("10.0.0.1.2")), RequestFault::BadDNSServer},
        {"DNSOctetOver255", with("primaryDNS", plist::Value("256.0.0.1")), RequestFault::BadDNSServer},
        {"DNSName", with("primaryDNS", plist::Value("dns.operator.example")), RequestFault::BadDNSServer},
        {"DNSWithNewlineFirst", with("primaryDNS", plist::Value("\nnameserver 10.0.0.1")),
         RequestFault::BadDNSServer},
        {"ProxyPortZeroWithAddress", with("httpProxyPort", plist::Value(0)), RequestFault::BadProxyPort},
        {"ProxyPortMissingWithAddress", without(dialup, "httpProxyPort"), RequestFault::BadProxyPort},
        {"OwnProxyPortMissing",
         changed(with("httpsProxyAddress", plist::Value("secure-proxy.example")), "httpsProxyPort",
                 plist::Value(0)),
         RequestFault::BadProxyPort},
        {"ProxyPortOutOfRangeWhileProxiesOff",
         changed(with("useProxy", plist::Value(false)), "httpProxyPort", plist::Value(70000)),
         RequestFault::BadProxyPort},
        {"ProxyPortOver65535", with("httpsProxyPort", plist::Value(65536)), RequestFault::BadProxyPort},
        {"ProxyPortNegative", with("httpsProxyPort", plist::Value(-1)), RequestFault::BadProxyPort},
        {"SevenSearchDomains", with("searchDomains", plist::Value("a,b,c,d,e,f,g")),
         RequestFault::TooManySearchDomains},
        {"SearchDomainWithBlank", with("searchDomains", plist::Value("corp example")),
         RequestFault::BadSearchDomain},
        {"DuplicatedService", serviceOrderRequest({"7", "9", "7"}), RequestFault::DuplicateService},
        {"ServiceNotInTheCurrentSet", serviceOrderRequest({"9", "5"}), RequestFault::ServiceNotInSet},
        // The PPP daemon's requests carry the service and nothing else.
        {"StartWithoutService", without(pppDaemonRequest("startPPP", "9"), "serviceID"),
         RequestFault::MissingKey},
        {"StopWithoutService", without(pppDaemonRequest("stopPPP", "9"), "serviceID"),
         RequestFault::MissingKey},
        {"StartNamingTheDaemon", changed(pppDaemonRequest("startPPP", "9"), "pppd", plist::Value("/bin/sh")),
         RequestFault::UnknownKey},
        {"StartWithDialupKey", changed(pppDaemonRequest("startPPP", "9"), "bsdPort", plist::Value("lo")),
         RequestFault::UnknownKey},
        {"StopWithOptions", changed(pppDaemonRequest("stopPPP", "9"), "options", plist::Value("debug")),
         RequestFault::UnknownKey},
        {"ServiceAsNumber", changed(pppDaemonRequest("startPPP", "9"), "serviceID", plist::Value(9)),
         RequestFault::WrongType},
        {"ServiceNested", changed(pppDaemonRequest("stopPPP", "9"), "serviceID", plist::Array{"9"}),
         RequestFault::TooDeep},
        {"ServiceAsPath", pppDaemonRequest("startPPP", "../../../etc/ppp/peers/provider"),
         RequestFault::BadServiceID},
        {"ServiceWithOption", pppDaemonRequest("startPPP", "9 plugin evil.so"), RequestFault::BadServiceID},
        {"ServiceWithNewline", pppDaemonRequest("stopPPP", "9\nlinkname x"), RequestFault::BadServiceID},
        {"EmptyService", pppDaemonRequest("stopPPP", ""), RequestFault::BadServiceID},
        {"ServiceTooLong", pppDaemonRequest("startPPP", std::string(65, 'a')), RequestFault::BadServiceID},
        {"DaemonCommandInOtherCase", pppDaemonRequest("StartPPP", "9"), RequestFault::UnknownCommand},
        // Nothing rendered for it: the test stores hold no daemon files.
        {"StartOfServiceNeverConfigured", pppDaemonRequest("startPPP", "9"), RequestFault::NoDialupService},
    };
}

// A link event as the PPP daemon's up hook passes it, valid.
inline plist::Dictionary linkEvent() {
    // Base for the refused events below, and accepted as it stands. RequestValidatorTest.cpp also
    // expects exactly these two addresses back from VantrelPeerServers, DNS1 before DNS2, so a
    // change here must be made there too. The servers may be left out; the interface and the
    // service may not.
    return {{"interface", plist::Value("ppp0")},
            {"serviceID", plist::Value("9")},
            {"DNS1", plist::Value("10.64.0.53")},
            {"DNS2", plist::Value("10.64.0.54")}};
}

// Link events the hooks must refuse: the same rules as a request's values.
inline std::vector<RejectedRequest> rejectedLinkEvents() {
    using vantrel::RequestFault;
    // One shared copy for all rows; each row takes its own changed or shortened version and leaves
    // this one whole.
    const plist::Dictionary event = linkEvent();
    // Sets one key of the valid event, adding it where it is absent, as with DNS3.
    auto with = [&](const std::string& key, plist::Value value) { return changed(event, key, std::move(value)); };
    return {
        {"UnknownKey", with("DNS3", plist::Value("10.0.0.3")), RequestFault::UnknownKey},
        {"NoInterface", without(event, "interface"), RequestFault::MissingKey},
        {"NoService", without(event, "serviceID"), RequestFault::MissingKey},
        {"InterfaceNotText", with("interface", plist::Value(0)), RequestFault::WrongType},
        {"NestedServer", with("DNS1", plist::Value(plist::Array{"10.0.0.1"})), RequestFault::TooDeep},
        {"InvalidUtf8", with("serviceID", plist::Value("\xff")), RequestFault::InvalidText},
        {"NotAPppInterface", with("interface", plist::Value("eth0")), RequestFault::BadInterfaceName},
        {"InterfaceUnitTooLong", with("interface", plist::Value("ppp1234")), RequestFault::BadInterfaceName},
        {"InterfaceWithAPath", with("interface", plist::Value("ppp0/../x")), RequestFault::BadInterfaceName},
        {"InterfaceWithoutUnit", with("interface", plist::Value("ppp")), RequestFault::BadInterfaceName},
        {"ServiceWithAPath", with("serviceID", plist::Value("../9")), RequestFault::BadServiceID},
        {"EmptyService", with("serviceID", plist::Value("")), RequestFault::BadServiceID},
        {"ServerNotAnAddress", with("DNS1", plist::Value("dns.operator.example")), RequestFault::BadDNSServer},
        {"ServerWithAFifthPart", with("DNS2", plist::Value("10.0.0.1.2")), RequestFault::BadDNSServer},
        {"ServerOfIPv6", with("DNS2", plist::Value("fe80::1")), RequestFault::BadDNSServer},
    };
}

}  // namespace vantrel_testing
