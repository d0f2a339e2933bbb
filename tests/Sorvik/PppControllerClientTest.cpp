// The PPP controller client's messages, byte for byte, against a fake
// controller on a UNIX socket, with the replies a broken or hostile
// controller could send; then the RAS type through that socket.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <thread>

#include "Sorvik/PppControllerClient.h"
#include "SorvikTestSupport.h"

namespace {

using namespace sorvik_testing;

// The bytes are taken as unsigned, since a negative char would give an index outside the digits.
// The character "9" is 0x39 and becomes "39".
std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// Builds the header as it lies in memory, so the bytes follow the host's order: flags 0x8000 and
// type 3 come out as 00 80 03 00 on a little-endian host. The field between the result and the
// identifier's length is left at zero.
std::string headerBytes(std::uint16_t flags, std::uint16_t type, std::uint32_t result, std::uint32_t link,
                        std::uint32_t length) {
    sorvik::PppMessageHeader header{flags, type, result, 0, link, length};
    return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

// Four bytes in the host's order: word(5) is 05 00 00 00 on a little-endian host.
std::string word(std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

// Serves one connection: records each request whole and answers it with the
// next scripted reply (raw bytes; "close" hangs up), or with an empty
// success echoing the identifier.
class FakeController {
  public:
    FakeController() {
        char pattern[] = "/tmp/sorvik-ctl-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        path_ = folder_ + "/pppconfd";
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path_.c_str());
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        ::setenv("SORVIK_PPP_CONTROLLER", path_.c_str(), 1);
        // The thread starts last, when the socket is listening and the other members exist. A
        // client may connect even before the thread accepts, because the listening socket queues
        // it.
        server_ = std::thread([this] { serve(); });
    }
    ~FakeController() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        {
            // Pairs with the lock in serve(): either the connection is already in peer_ and is
            // shut down here, which ends a blocked read, or serve() finds stopping_ set and closes
            // it. Without this the join could wait for a client that never hangs up.
            std::lock_guard lock(mutex_);
            stopping_ = true;
            if (peer_ >= 0) ::shutdown(peer_, SHUT_RDWR);
        }
        server_.join();
        ::unsetenv("SORVIK_PPP_CONTROLLER");
        std::filesystem::remove_all(folder_);
    }

    // The next reply; `hangUp` closes the connection after it.
    void reply(std::string bytes, bool hangUp = false) {
        std::lock_guard lock(mutex_);
        replies_.emplace_back(std::move(bytes), hangUp);
    }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // A default answer for every request of a type (STATUS polled each tick).
    void standingReply(std::uint16_t type, std::string bytes) {
        std::lock_guard lock(mutex_);
        standing_[type] = std::move(bytes);
    }

  private:
    // A read on a stream may return part of what was asked for, so it repeats until the length is
    // reached. End of stream and errors both give false.
    static bool readAll(int fd, char* data, std::size_t length) {
        while (length > 0) {
            const ssize_t got = ::read(fd, data, length);
            if (got <= 0) return false;
            data += got;
            length -= static_cast<std::size_t>(got);
        }
        return true;
    }

    // Handles one client until it hangs up and only then accepts the next, so a second client can
    // connect but gets no answer while the first is open.
    void serve() {
        for (;;) {
            const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0) return;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) {
                    ::close(peer);
                    return;
                }
                peer_ = peer;
            }
            handle(peer);
            // Held until after the close, so the destructor can't shut down a descriptor number
            // that has been closed and may be in use for something else.
            std::lock_guard lock(mutex_);
            peer_ = -1;
            ::close(peer);
        }
    }

    // Reads requests from one client until it hangs up, a reply asks for a hang-up or a write
    // fails. The header gives the sizes: an identifier of 1 byte and 8 bytes of data mean 9 more
    // bytes to read.
    void handle(int peer) {
        for (;;) {
            sorvik::PppMessageHeader header{};
            if (!readAll(peer, reinterpret_cast<char*>(&header), sizeof header)) return;
            // The value kNoLink marks a request without an identifier; taken as a length it would
            // ask for about 4 GB.
            const std::uint32_t link = header.link == sorvik::kNoLink ? 0 : header.link;
            std::string rest(link + header.length, '\0');
            if (!rest.empty() && !readAll(peer, rest.data(), rest.size())) return;
            std::string answer;
            bool hangUp = false;
            {
                std::lock_guard lock(mutex_);
                // Recorded before the answer goes out, so a test whose call has returned finds its
                // request in the list.
                requests_.push_back(std::string(reinterpret_cast<const char*>(&header), sizeof header) + rest);
                // A scripted reply goes to the very next request whatever its type; standing
                // replies count only when none is queued, and the plain success comes last.
                if (!replies_.empty()) {
                    answer = replies_.front().first;
                    hangUp = replies_.front().second;
                    replies_.pop_front();
                } else if (auto standing = standing_.find(header.type); standing != standing_.end()) {
                    answer = standing->second;
                } else {
                    // The identifier is sent back behind the header, as its length field
                    // announces. For a request without one, the field keeps its marker and no
                    // bytes follow.
                    answer = headerBytes(header.flags, header.type, 0, header.link, 0) + rest.substr(0, link);
                }
            }
            // A scripted empty reply writes nothing and, with hangUp set, ends the connection: the
            // client sees the end of the stream instead of an answer.
            if (::write(peer, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size()) || hangUp) return;
        }
    }

    std::string folder_;
    std::string path_;
    int listener_ = -1;
    int peer_ = -1;
    bool stopping_ = false;
    std::thread server_;
    std::mutex mutex_;
    std::deque<std::pair<std::string, bool>> replies_;
    std::map<std::uint16_t, std::string> standing_;
    std::vector<std::string> requests_;
};

class SorvikControllerClient : public testing::Test {
  protected:
    void SetUp() override {
        // Skips before the socket is opened, which leaves it at -1, so TearDown has nothing to
        // dispose of.
        if (std::endian::native != std::endian::little) GTEST_SKIP() << "golden bytes of a little-endian host";
        ASSERT_EQ(PPPInit(&socket), 0);
    }
    void TearDown() override {
        if (socket >= 0) PPPDispose(socket);
    }
    // Constructed before SetUp runs, so the environment variable already names its socket when
    // PPPInit looks for the controller.
    FakeController controller;
    int socket = -1;
};

TEST_F(SorvikControllerClient, RequestsGoOutByteForByte) {
    EXPECT_EQ(PPPConnect(socket, "9"), 0);
    EXPECT_EQ(PPPSetOption(socket, "9", 5, "*99#", 4), 0);
    const std::uint32_t auth = 3;
    EXPECT_EQ(PPPSetOption(socket, "svc-12", 6, &auth, 4), 0);
    EXPECT_EQ(PPPDisconnect(socket, "9"), 0);
    EXPECT_EQ(PPPEnableEvents(socket, "9", 1), 0);
    EXPECT_EQ(PPPEnableEvents(socket, nullptr, 0), 0);
    // Each row is five words of header, then the identifier and the data. In the second, the
    // identifier's length is 1 and the data's is 8: option 5 in four bytes and "*99#" in four
    // more. The last row has no identifier, so its flags are zero and its length field holds the
    // marker ffffffff.
    const std::vector<std::string> expected{
        "00800300" "00000000" "00000000" "01000000" "00000000" "39",
        "00800700" "00000000" "00000000" "01000000" "08000000" "39" "05000000" "2a393923",
        "00800700" "00000000" "00000000" "06000000" "08000000" "7376632d3132" "06000000" "03000000",
        "00800500" "00000000" "00000000" "01000000" "00000000" "39",
        "00800800" "00000000" "00000000" "01000000" "00000000" "39",
        "00000900" "00000000" "00000000" "ffffffff" "00000000",
    };
    const std::vector<std::string> sent = controller.requests();
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(hexOf(sent[i]), expected[i]) << i;
}

TEST_F(SorvikControllerClient, RepliesAreReadWithTheEchoedIdentifierSkipped) {
    // The 9 bytes of data are the option id in 4 and the value in 5. The echoed "9" before them
    // isn't counted, so a client that failed to skip it would read the id one byte off.
    controller.reply(headerBytes(0x8000, 6, 0, 1, 9) + "9" + word(5) + "*99#!");
    void* value = nullptr;
    std::uint32_t length = 0;
    EXPECT_EQ(PPPGetOption(socket, "9", 5, &value, &length), 0);
    ASSERT_EQ(length, 5u);
    EXPECT_EQ(std::string(static_cast<char*>(value), length), "*99#!");
    // The value was allocated for the caller, who has to free it.
    std::free(value);
    EXPECT_EQ(hexOf(controller.requests().at(0)), "00800600" "00000000" "00000000" "01000000" "04000000" "39" "05000000");

    controller.reply(headerBytes(0x8000, 6, 0, 1, 4) + "9" + word(5));
    EXPECT_EQ(PPPGetOption(socket, "9", 5, &value, &length), 0) << "a reply of the option id alone";
    // With no value bytes there is nothing allocated either, so the pointer must be null and needs
    // no free.
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(length, 0u);

    // Nine words make the 36 bytes that a status must have. The reply has no identifier, so the
    // data follows the header directly.
    std::string status = word(8) + word(0) + word(0) + word(1234) + word(0) + word(0) + word(567) + word(0) + word(0);
    controller.reply(headerBytes(0, 2, 0, sorvik::kNoLink, 36) + status);
    void* reply = nullptr;
    EXPECT_EQ(PPPStatus(socket, nullptr, &reply), 0);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(std::memcmp(reply, status.data(), 36), 0);
    std::free(reply);

    controller.reply(headerBytes(0x8000, 3, 19, 1, 0) + "9");
    EXPECT_EQ(PPPConnect(socket, "9"), 19) << "the controller's result";
}

// Replies that do not fit the protocol fail the call, and nothing is
// allocated for lengths beyond its bounds.
TEST_F(SorvikControllerClient, BrokenRepliesFailTheCall) {
    struct Row {
        const char* what;
        std::string reply;
        int expected;
    };
    // A status has to be exactly 36 bytes, so 20 and 40 both fail. The next two claim lengths they
    // don't deliver, and the last ends after 12 of the header's 20 bytes.
    const Row rows[] = {
        {"status of 20 bytes", headerBytes(0, 2, 0, 1, 20) + "9" + std::string(20, '\0'), -1},
        {"status of 40 bytes", headerBytes(0, 2, 0, 1, 40) + "9" + std::string(40, '\0'), -1},
        {"data length beyond any reply", headerBytes(0, 2, 0, 1, 0x7FFFFFFF) + "9", -1},
        {"identifier echo beyond any name", headerBytes(0, 2, 0, 0xFFFFFF00, 36), -1},
        {"short header", headerBytes(0, 2, 0, 1, 36).substr(0, 12), -1},
    };
    PPPDispose(socket);  // the fake serves one connection at a time
    socket = -1;
    for (const Row& row : rows) {
        int fresh = -1;
        ASSERT_EQ(PPPInit(&fresh), 0);
        // Hanging up after the reply means that a client waiting for the promised bytes meets the
        // end of the stream instead of blocking, and it frees the fake for the next row.
        controller.reply(row.reply, true);
        // Starts as a pointer that isn't null, so the check below proves that a failed call clears
        // it.
        void* reply = reinterpret_cast<void*>(1);
        EXPECT_EQ(PPPStatus(fresh, "9", &reply), row.expected) << row.what;
        EXPECT_EQ(reply, nullptr) << row.what;
        PPPDispose(fresh);
    }
}

TEST_F(SorvikControllerClient, AControllerThatHangsUpFailsTheNextCalls) {
    controller.reply("", true);
    EXPECT_EQ(PPPConnect(socket, "9"), -1) << "no reply at all";
    int result = 0;
    // The fake may not have closed its end yet when the next request is written; such a call still
    // fails with -1 for want of a reply. The wait goes on until the write itself fails.
    ASSERT_TRUE(eventually([&] {
        result = PPPConnect(socket, "9");
        return result != -1;
    }));
    EXPECT_EQ(result, EPIPE) << "writing to a closed peer, without a signal";
    PPPDispose(socket);
    // Marks the socket as gone, so TearDown doesn't dispose of it a second time.
    socket = -1;
    ::setenv("SORVIK_PPP_CONTROLLER", "/tmp/sorvik-no-such-controller", 1);
    int other = -1;
    EXPECT_EQ(PPPInit(&other), ENOENT);
}

TEST_F(SorvikControllerClient, OneSocketSharedByTwoThreadsKeepsRequestsAndRepliesPaired) {
    std::string status = word(8) + std::string(32, '\0');
    // Only status requests get this reply; the connects get the plain success. The two differ in
    // type and length, so a thread that picked up the other's reply would fail its call.
    controller.standingReply(2, headerBytes(0x8000, 2, 0, 1, 36) + "9" + status);
    std::thread poller([&] {
        for (int i = 0; i < 200; ++i) {
            void* reply = nullptr;
            ASSERT_EQ(PPPStatus(socket, "9", &reply), 0);
            std::free(reply);
        }
    });
    for (int i = 0; i < 200; ++i) ASSERT_EQ(PPPConnect(socket, "9"), 0);
    poller.join();
    // 200 status calls and 200 connects, each recorded once and whole: mixed-up writes would have
    // broken the framing and with it the count.
    EXPECT_EQ(controller.requests().size(), 400u);
}

class SorvikRasOverController : public LibraryFixture {
  protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        sorvik::setPppControllerFactoryForTesting(nullptr);  // the socket's client
        root = std::make_unique<ServiceRoot>("ttySORVIK4");
    }
    void TearDown() override {
        LibraryFixture::TearDown();
        root.reset();
    }
    std::unique_ptr<ServiceRoot> root;
    FakeController fake;
};

TEST_F(SorvikRasOverController, TheRasTypeDialsThroughTheControllersSocket) {
    if (std::endian::native != std::endian::little) GTEST_SKIP();
    addModemPort("/dev/ttySORVIK4");
    ASSERT_EQ(Con_Init(CON_RAS_OBJECT), CON_OK);
    Con_SetCurrentConnectType(CON_RAS_OBJECT);
    ConnectProfile profile{};
    std::strcpy(profile.dialNumber, "*99#");
    profile.authType = 0;
    Con_SetConnectProfile(&profile);
    // The fourth word is the count of bytes received, 4096, and the seventh that of bytes sent,
    // 512; the checks at the end look for these two.
    std::string status = word(8) + word(0) + word(0) + word(4096) + word(0) + word(0) + word(512) + word(0) + word(0);
    // A standing reply, because the timer may ask for the status more than once and a scripted one
    // would be used up by the first request.
    fake.standingReply(2, headerBytes(0x8000, 2, 0, 1, 36) + "9" + status);
    ASSERT_EQ(Con_Connect(), CON_OK);
    // The status request comes from the timer, so the test waits for it before it copies the
    // requests.
    syncTimer();
    const std::vector<std::string> sent = fake.requests();
    ASSERT_GE(sent.size(), 6u);
    std::vector<std::uint16_t> types;
    // The type is the second 16-bit field, low byte first: bytes 07 00 give 7.
    for (const std::string& request : sent) types.push_back(static_cast<std::uint16_t>(request[2] | request[3] << 8));
    // Only the first six are compared, since further status polls may follow: four options, the
    // connect, then a status.
    EXPECT_EQ(std::vector<std::uint16_t>(types.begin(), types.begin() + 6),
              (std::vector<std::uint16_t>{7, 7, 7, 7, 3, 2}));
    // The data starts at byte 21, behind the 20 bytes of header and the 1 of the identifier. Type
    // 0 in the profile goes out as 2, in option 6.
    EXPECT_EQ(hexOf(sent[2].substr(21)), "06000000" "02000000") << "authentication type + 2";
    unsigned state = 0;
    Con_GetConnectionState(&state);
    EXPECT_EQ(state, 2u);
    RxTxCount count{};
    Con_GetRxTxCount(&count);
    EXPECT_EQ(count.bytesReceived, 4096u);
    EXPECT_EQ(count.bytesSent, 512u);
    ASSERT_EQ(Con_Disconnect(), CON_OK);
    EXPECT_EQ(static_cast<std::uint16_t>(fake.requests().back()[2]), 5);
}

}  // namespace
