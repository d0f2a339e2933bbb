// Restricted (+CRSM) and generic (+CSIM) access to the SIM's elementary files.
#include <cstdint>

#include "tools/modemsim/CommandTable.h"
#include "tools/modemsim/Modem.h"
#include "tools/modemsim/Text.h"
#include "tools/modemsim/commands/CommandSupport.h"

namespace modemsim {

namespace {

// Gives the terminal two ways to read files from the simulated SIM. +CRSM names a file by its
// identifier in every read, while +CSIM passes whole APDUs to runApdu, which keeps the selected
// path and a pending response on the card between commands. Both use the same read functions and
// the same control parameter builder. Results travel as a Response of raw octets and a status
// word, turned into text only in the two command handlers. Failures inside the SIM are reported in
// that status word, not as AT errors.
constexpr int kReadBinary = 176;
constexpr int kReadRecord = 178;
constexpr int kGetResponse = 192;
constexpr int kStatus = 242;
// Counted in octets; +CSIM gives its length in hex digits, so its upper limit is 261 * 2 = 522.
constexpr size_t kMaxApduOctets = 261;

// Status words.
constexpr uint16_t kOk = 0x9000;
constexpr uint16_t kWrongLength = 0x6700;
constexpr uint16_t kIncompatibleStructure = 0x6981;
constexpr uint16_t kSecurityNotSatisfied = 0x6982;
constexpr uint16_t kConditionsNotSatisfied = 0x6985;
constexpr uint16_t kNoCurrentFile = 0x6986;
constexpr uint16_t kFileNotFound = 0x6A82;
constexpr uint16_t kRecordNotFound = 0x6A83;
constexpr uint16_t kWrongP1P2 = 0x6A86;
constexpr uint16_t kWrongOffset = 0x6B00;
constexpr uint16_t kInsNotSupported = 0x6D00;
constexpr uint16_t kClassNotSupported = 0x6E00;

// The data is raw octets, not hex. The status starts as success, so code that only fills in data
// reports 9000.
struct Response {
    std::string data;
    uint16_t status = kOk;
};

// High octet first: 300 is 0x012C and becomes 01 2C. Anything above 16 bits is cut off.
std::string twoOctets(size_t value) {
    return std::string{static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

// File control parameters: descriptor, identifier and size, enough for a terminal to read the file.
std::string controlParameters(const SimFileSystem& files, const std::string& path) {
    // The last four characters of the path are the file's own identifier, "6F07" in
    // "3F00/7F20/6F07". The path must end in four hex digits for this to hold.
    std::string id = *fromHex(path.substr(path.size() - 4));
    std::string body;
    if (const SimFile* file = files.find(path)) {
        // The second octet of each descriptor is the length of what follows it. For linear fixed
        // files 05 covers the two constant octets, two of record length and one of record count,
        // so it must change along with those fields.
        if (file->structure == SimFile::Structure::Transparent) {
            body += std::string("\x82\x02\x41\x21", 4);
        } else {
            // Linear fixed: descriptor, coding, record length on two octets, record count.
            body += std::string("\x82\x05\x42\x21", 4) + twoOctets(file->recordLength()) +
                    static_cast<char>(file->records.size());
        }
        body += std::string("\x83\x02", 2) + id;
        body += std::string("\x80\x02", 2) + twoOctets(file->size());
    } else {
        // A path without a file is described as a directory, which carries no size field.
        body += std::string("\x82\x02\x78\x21", 4);
        body += std::string("\x83\x02", 2) + id;
    }
    // The length fits in one octet because the body is small: 12 octets for a transparent file, 15
    // for a linear fixed one and 8 for a directory. With the two octets added here the results are
    // 14, 17 and 10.
    return std::string("\x62", 1) + static_cast<char>(body.size()) + body;
}

// Checks run from structure to access right to bounds, and the first failure sets the status word.
Response readBinary(const SimCard& sim, const SimFile* file, size_t offset, size_t length) {
    if (!file) return {{}, kNoCurrentFile};
    if (file->structure != SimFile::Structure::Transparent) return {{}, kIncompatibleStructure};
    if (!sim.canRead(*file)) return {{}, kSecurityNotSatisfied};
    if (offset > file->data.size()) return {{}, kWrongOffset};
    // Length 0 asks for the rest of the file, at most 256 octets: with 10 octets and offset 4 it
    // becomes 6. An offset exactly at the end gives empty data and success.
    if (length == 0) length = std::min<size_t>(file->data.size() - offset, 256);
    // A read past the end is refused, not shortened: offset 4 and length 7 in a 10-octet file
    // gives 6700.
    if (offset + length > file->data.size()) return {{}, kWrongLength};
    return {file->data.substr(offset, length), kOk};
}

// Records are counted from 1, and mode 4 is the only one accepted. A whole record is returned or
// nothing.
Response readRecord(const SimCard& sim, const SimFile* file, size_t record, int mode, size_t length) {
    if (!file) return {{}, kNoCurrentFile};
    if (file->structure != SimFile::Structure::LinearFixed) return {{}, kIncompatibleStructure};
    if (mode != 4) return {{}, kWrongP1P2};
    if (!sim.canRead(*file)) return {{}, kSecurityNotSatisfied};
    if (record == 0 || record > file->records.size()) return {{}, kRecordNotFound};
    // A wrong length is answered with the right one in the low octet, so that the terminal can
    // repeat the read: records of 28 octets give 6C1C. Length 0 skips this test.
    if (length != 0 && length != file->recordLength())
        return {{}, static_cast<uint16_t>(0x6C00 | (file->recordLength() & 0xFF))};
    return {file->records[record - 1], kOk};
}

Reply restrictedAccess(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::ok();
    if (command.form != AtCommand::Form::Set) return notSupported();
    std::optional<AtParams> params = paramsOf(command);
    if (!params) return badParameters();
    std::optional<long> instruction = params->number(0, 0, 255);
    std::optional<long> fileId = params->number(1, 0, 0xFFFF);
    // Only the status instruction works without a file identifier.
    if (!instruction || (*instruction != kStatus && !fileId)) return badParameters();
    SimState state = modem.sim().state();
    // A card waiting for its PIN passes this point; canRead then decides file by file. The
    // dereference relies on simNotReadyError having an error for these three states.
    if (state == SimState::Absent || state == SimState::Failure || state == SimState::Blocked)
        return *modem.simNotReadyError(false);
    SimCard& sim = modem.sim();
    // The file is found by identifier alone, so +CRSM neither uses nor changes the path selected
    // through +CSIM.
    std::optional<std::string> path =
        fileId ? sim.files().pathOfId(static_cast<uint16_t>(*fileId)) : std::nullopt;
    const SimFile* file = path ? sim.files().find(*path) : nullptr;
    Response response;
    // The three numbers are required for reads only; the other instructions ignore them.
    if (*instruction == kReadBinary || *instruction == kReadRecord) {
        std::optional<long> p1 = params->number(2, 0, 255);
        std::optional<long> p2 = params->number(3, 0, 255);
        std::optional<long> p3 = params->number(4, 0, 255);
        if (!p1 || !p2 || !p3) return badParameters();
        if (!file) {
            response.status = kFileNotFound;
        } else if (*instruction == kReadBinary) {
            // P1 is the high part of the offset: 1 and 4 give 1 * 256 + 4 = 260.
            response = readBinary(sim, file, static_cast<size_t>(*p1 * 256 + *p2), static_cast<size_t>(*p3));
        } else {
            response = readRecord(sim, file, static_cast<size_t>(*p1), static_cast<int>(*p2),
                                  static_cast<size_t>(*p3));
        }
    } else if (*instruction == kGetResponse) {
        if (path && file)
            response.data = controlParameters(sim.files(), *path);
        else
            response.status = kFileNotFound;
    } else if (*instruction == kStatus) {
        // Describes the root directory 3F00, whatever file identifier was given.
        response.data = controlParameters(sim.files(), "3F00");
    } else {
        response.status = kInsNotSupported;
    }
    // The two halves of the status word are printed in decimal: 0x9000 becomes 144,0 and 0x6A82
    // becomes 106,130.
    std::string line =
        "+CRSM: " + std::to_string(response.status >> 8) + "," + std::to_string(response.status & 0xFF);
    if (!response.data.empty()) line += "," + quoted(toHex(response.data));
    return Reply::info(line);
}

// Path of a SELECT, relative to the currently selected file; none when it names nothing.
std::optional<std::string> selectTarget(const SimCard& sim, int p1, const std::string& data) {
    std::string hex = toHex(data);
    // Each identifier is two octets, thus four hex digits; empty data or an incomplete identifier
    // selects nothing.
    if (hex.empty() || hex.size() % 4 != 0) return std::nullopt;
    std::string ids;
    for (size_t i = 0; i < hex.size(); i += 4) ids += (ids.empty() ? "" : "/") + hex.substr(i, 4);
    const SimFileSystem& files = sim.files();
    std::string current = sim.selectedPath;
    // With a file selected, the search starts from its parent: "3F00/7F20/6F07" becomes
    // "3F00/7F20".
    if (!files.isDirectory(current)) current = current.substr(0, current.rfind('/'));
    std::vector<std::string> candidates;
    // P1 00 takes a single identifier, tried first below the current directory and then below the
    // root, so the order settles which of two equal identifiers wins. P1 08 gives a path from the
    // root and P1 09 one from the current directory: 7F206F07 with 08 becomes "3F00/7F20/6F07".
    if (p1 == 0x00) {
        if (hex.size() != 4) return std::nullopt;
        candidates = {hex == "3F00" ? "3F00" : current + "/" + hex, "3F00/" + hex};
    } else if (p1 == 0x08) {
        candidates = {"3F00/" + ids};
    } else if (p1 == 0x09) {
        candidates = {current + "/" + ids};
    }
    for (const std::string& candidate : candidates) {
        std::optional<std::string> path = SimFileSystem::normalizePath(candidate);
        if (path && (files.find(*path) || files.isDirectory(*path))) return path;
    }
    return std::nullopt;
}

// Needs at least four octets, which genericAccess checks. A missing fifth octet counts as 0.
Response runApdu(SimCard& sim, const std::string& apdu) {
    unsigned char cla = static_cast<unsigned char>(apdu[0]);
    unsigned char ins = static_cast<unsigned char>(apdu[1]);
    int p1 = static_cast<unsigned char>(apdu[2]);
    int p2 = static_cast<unsigned char>(apdu[3]);
    size_t p3 = apdu.size() > 4 ? static_cast<unsigned char>(apdu[4]) : 0;
    if (cla != 0x00 && cla != 0xA0) return {{}, kClassNotSupported};
    // Null when the selected path names no file, for instance a directory; the read functions then
    // answer 6986.
    const SimFile* current = sim.files().find(sim.selectedPath);
    switch (ins) {
        case 0xA4: {
            // The exact size also ensures that the identifier data starting at octet 5 is there.
            if (apdu.size() != 5 + p3) return {{}, kWrongLength};
            if (p1 != 0x00 && p1 != 0x08 && p1 != 0x09) return {{}, kWrongP1P2};
            std::optional<std::string> path = selectTarget(sim, p1, apdu.substr(5, p3));
            if (!path) return {{}, kFileNotFound};
            // Reached only once the target is found, so a failed select keeps both the old path
            // and the old pending response.
            sim.selectedPath = *path;
            sim.pendingResponse = controlParameters(sim.files(), *path);
            // P2 0C reports plain success, but the control parameters remain available for a
            // following C0.
            if (p2 == 0x0C) return {{}, kOk};
            // The low octet tells how much C0 can fetch: 14 octets give 610E, or 9F0E for class
            // A0. The parameters have to stay below 256 octets for the OR to work.
            uint16_t more =
                static_cast<uint16_t>((cla == 0xA0 ? 0x9F00 : 0x6100) | sim.pendingResponse.size());
            return {{}, more};
        }
        case 0xC0: {
            if (sim.pendingResponse.empty()) return {{}, kConditionsNotSatisfied};
            size_t length = p3 == 0 ? sim.pendingResponse.size() : std::min(p3, sim.pendingResponse.size());
            Response response{sim.pendingResponse.substr(0, length), kOk};
            // The response can be fetched once. Taking 3 of 14 octets discards the other 11.
            sim.pendingResponse.clear();
            return response;
        }
        case 0xB0:
            return readBinary(sim, current, static_cast<size_t>(p1 * 256 + p2), p3);
        case 0xB2:
            return readRecord(sim, current, static_cast<size_t>(p1), p2, p3);
        default:
            return {{}, kInsNotSupported};
    }
}

Reply genericAccess(Modem& modem, const AtCommand& command) {
    if (command.form == AtCommand::Form::Test) return Reply::ok();
    if (command.form != AtCommand::Form::Set) return notSupported();
    std::optional<AtParams> params = paramsOf(command);
    if (!params || params->size() != 2) return badParameters();
    // The length counts hex digits and has to match the string exactly: 00A40004023F00 goes with
    // 14. The minimum of 8 is the four header octets.
    std::optional<long> length = params->number(0, 8, static_cast<long>(kMaxApduOctets * 2));
    std::string hex = params->text(1);
    std::optional<std::string> apdu = fromHex(hex);
    if (!length || !apdu || static_cast<size_t>(*length) != hex.size() || apdu->size() < 4)
        return badParameters();
    SimState state = modem.sim().state();
    if (state == SimState::Absent || state == SimState::Failure || state == SimState::Blocked)
        return *modem.simNotReadyError(false);
    Response response = runApdu(modem.sim(), *apdu);
    // The status word follows the data, so even a failed command returns 4 digits. The printed
    // length counts hex digits as well.
    std::string answer = toHex(response.data + twoOctets(response.status));
    return Reply::info("+CSIM: " + std::to_string(answer.size()) + "," + quoted(answer));
}

}  // namespace

void addSimAccessCommands(CommandTable& table) {
    table["+CRSM"] = restrictedAccess;
    table["+CSIM"] = genericAccess;
}

}  // namespace modemsim
