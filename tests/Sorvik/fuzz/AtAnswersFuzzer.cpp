// Any bytes from the modem's AT port: cut into lines as the channel's reader
// cuts them, each line and the whole text through the answer parsers and the
// log's masking, which must stay within their stated values.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Sorvik/AtAnswers.h"
#include "Sorvik/AtCommands.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void readAnswer(std::string_view text) {
    if (const auto platform = sorvik::at::platformOf(text)) require(*platform == 0 || *platform == 1);
    if (const auto state = sorvik::at::callStateOf(text)) require(*state >= 0 && *state <= 3);
    const bool error = sorvik::at::isErrorResult(text);
    require(!error || sorvik::at::isFinalResult(text));
    // Only the echo of the command that carries a password is changed, and
    // only from the password on.
    const std::string logged = sorvik::at::loggable(text);
    if (logged == text) return;
    constexpr std::string_view command = "AT%IPDPCFG=";
    require(text.size() >= command.size() && (logged.ends_with("***") || logged.ends_with("\"***\"")));
    for (std::size_t i = 0; i < command.size(); ++i) {
        require(std::toupper(static_cast<unsigned char>(text[i])) == command[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readAnswer(text);
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", begin);
        const std::string_view line = text.substr(begin, end == std::string_view::npos ? end : end - begin);
        if (!line.empty()) readAnswer(line);
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    return 0;
}
