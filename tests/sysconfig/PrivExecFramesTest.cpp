// Frames and descriptor messages of the helper stream on a socket pair:
// length limits (a frame over the limit is refused before its body is read),
// bodies that are not dictionaries, early ends, and descriptor messages that
// are not what they should be.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "support/FileContents.h"
#include "sysconfig/PrivExecFrames.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/UnixIO.h"

namespace {

using namespace sysconfig;

// Puts bytes or descriptors in at one end of a connected socket pair and checks what the reading
// functions make of them at the other. The fixture opens a fresh pair for each test, with ends[0]
// for writing and ends[1] for reading, and closes both afterwards. Ending the writing side matters
// as much as the bytes: it lets a reader meet the end of the stream instead of blocking on data
// that never comes. Refused frames run as a table of raw byte strings, while the other stream
// tests go through the real writers. The file copy test at the end uses a temporary folder and no
// socket.
class SocketPair : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
    void TearDown() override {
        for (int fd : ends) {
            // The ends are still -1 if the pair could not be made, and TearDown runs even then.
            if (fd >= 0) ::close(fd);
        }
    }
    // Sends raw bytes from the writing end, then ends the stream.
    void send(const std::string& bytes) {
        ASSERT_EQ(UnixIOWrite(ends[0], bytes.data(), bytes.size()), 0);
        ::shutdown(ends[0], SHUT_WR);
    }
    static std::string header(std::uint32_t length) {
        return std::string(reinterpret_cast<char*>(&length), 4);
    }
    int writer() const { return ends[0]; }
    int reader() const { return ends[1]; }

    int ends[2] = {-1, -1};
};

struct RefusedFrame {
    const char* name;
    std::string bytes;
    std::int32_t status;
    friend void PrintTo(const RefusedFrame& c, std::ostream* out) { *out << c.name; }
};

class FrameRefused : public SocketPair, public testing::WithParamInterface<RefusedFrame> {};

TEST_P(FrameRefused, WithItsStatus) {
    send(GetParam().bytes);
    // Starts with an entry so that a refused frame is seen to clear the dictionary.
    plist::Dictionary dictionary{{"stale", plist::Value(1)}};
    EXPECT_EQ(CopyDictionaryFromDescriptor(reader(), dictionary), GetParam().status);
    EXPECT_TRUE(dictionary.empty());
}

// Prefixes the body with its length as 4 bytes in the machine's own order. It checks nothing, so
// bodies that the real encoder would never produce can be framed as well.
std::string frame(const std::string& body) {
    const auto length = static_cast<std::uint32_t>(body.size());
    return std::string(reinterpret_cast<const char*>(&length), 4) + body;
}

const std::string kArrayBody = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>";

// The strings of raw bytes are given their length because a zero byte would otherwise end them.
// Read as little-endian, 01 00 10 00 is 0x00100001, or 1048577. In the UTF-8 case, c3 opens a
// two-byte character, but 28 can't continue it. "BodyCutShort" keeps the 4 length bytes and 16
// bytes of the body.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameRefused,
    testing::Values(
        RefusedFrame{"LengthZero", frame(""), kParamErr},
        // Only the length arrives: a reader that tried to read the body
        // would meet the end of the stream (EPIPE) instead.
        RefusedFrame{"OneByteOverTheLimit", std::string("\x01\x00\x10\x00", 4), kMemFullErr},
        RefusedFrame{"LargestLength", std::string("\xff\xff\xff\xff", 4), kMemFullErr},
        RefusedFrame{"ArrayRoot", frame(kArrayBody), kParamErr},
        RefusedFrame{"NotAPropertyList", frame("hello"), kParamErr},
        RefusedFrame{
            "InvalidUtf8",
            frame("<plist version=\"1.0\"><dict><key>k</key><string>\xc3\x28</string></dict></plist>"),
            kParamErr},
        RefusedFrame{"BodyCutShort", frame(kArrayBody).substr(0, 20), EPIPE},
        RefusedFrame{"LengthCutShort", std::string("\x10\x00", 2), EPIPE}),
    [](const testing::TestParamInfo<RefusedFrame>& each) { return each.param.name; });

TEST_F(SocketPair, AFrameOfExactlyTheLimitIsRead) {
    // Measures the XML around an empty string, so that the padding can fill the body up to the
    // limit exactly; an x needs no escaping and adds one byte each.
    const std::string empty = plist::writeXml(plist::Value(plist::Dictionary{{"pad", plist::Value("")}}));
    const plist::Dictionary big{
        {"pad", plist::Value(std::string(kPrivExecMaxFrameBytes - empty.size(), 'x'))}};
    std::string bytes;
    ASSERT_EQ(PrivExecEncodeFrame(big, bytes), 0);
    // The limit applies to the body alone; the 4 length bytes come on top.
    ASSERT_EQ(bytes.size(), 4 + kPrivExecMaxFrameBytes);

    // The frame may not fit in the socket's buffer, so writing it on this thread could block with
    // nobody reading.
    std::thread sender([&] { send(bytes); });
    plist::Dictionary received;
    EXPECT_EQ(CopyDictionaryFromDescriptor(reader(), received), 0);
    // The sender uses `bytes` by reference, so it must be done before the buffer is used again
    // below.
    sender.join();
    EXPECT_EQ(received, big);

    // One byte more is refused by the writer as well.
    const plist::Dictionary bigger{{"pad", plist::Value(*big.at("pad").asString() + "x")}};
    EXPECT_EQ(PrivExecEncodeFrame(bigger, bytes), kMemFullErr);
    EXPECT_EQ(WriteDictionaryToDescriptor(bigger, writer()), kMemFullErr);
}

TEST_F(SocketPair, AResponseWithoutDescriptorsPassesUnchanged) {
    const plist::Dictionary response{{kPrivExecErrorNumberKey, plist::Value(-50)},
                                     {"text", plist::Value("é")}};
    ASSERT_EQ(WriteDictionaryAndDescriptors(response, writer()), 0);
    plist::Dictionary received;
    ASSERT_EQ(CopyDictionaryTranslatingDescriptors(reader(), received), 0);
    EXPECT_EQ(received, response);
    EXPECT_EQ(PrivExecGetErrorFromResponse(received), -50);
    EXPECT_EQ(PrivExecGetErrorFromResponse({}), kCoreFoundationUnknownErr);
    // 2^40 does not fit in 32 bits, and cutting it down would leave 0, which reads as success. It
    // is treated like an answer without a result.
    EXPECT_EQ(PrivExecGetErrorFromResponse({{kPrivExecErrorNumberKey, plist::Value(std::int64_t{1} << 40)}}),
              kCoreFoundationUnknownErr);
}

TEST_F(SocketPair, AMalformedDescriptorListIsRefusedBeforeAnythingIsSent) {
    // The list is in turn no array at all, an array holding text, and an array holding a negative
    // descriptor.
    for (const plist::Value& list : {plist::Value("3"), plist::Value(plist::Array{plist::Value("3")}),
                                     plist::Value(plist::Array{plist::Value(-1)})}) {
        EXPECT_EQ(WriteDictionaryAndDescriptors({{kPrivExecFDsKey, list}}, writer()), EINVAL);
    }
    ::shutdown(writer(), SHUT_WR);
    char byte = 0;
    // A read of 0 means the stream ended with nothing before it. The shutdown above keeps this
    // read from blocking if the writer sent nothing.
    EXPECT_EQ(::read(reader(), &byte, 1), 0);
}

TEST_F(SocketPair, ADescriptorMessageMustBeExactlyTheOneByteAndOneDescriptor) {
    // A plain byte without a descriptor.
    ASSERT_EQ(::write(writer(), "D", 1), 1);
    int fd = -1;
    // The refused byte is consumed all the same, or the proper message sent next would not be the
    // one read below.
    EXPECT_EQ(UnixIOReadDescriptor(reader(), fd), EINVAL);
    EXPECT_EQ(fd, -1);

    // A proper message is read; a slot that is not empty is refused.
    ASSERT_EQ(UnixIOWriteDescriptor(writer(), STDIN_FILENO), 0);
    int taken = 5;
    // The slot is checked before the stream is touched: the same message can still be read into an
    // empty slot on the next line.
    EXPECT_EQ(UnixIOReadDescriptor(reader(), taken), EINVAL);
    ASSERT_EQ(UnixIOReadDescriptor(reader(), fd), 0);
    EXPECT_GE(fd, 0);
    // The kernel gives a passed descriptor a new number in the receiver, even when both ends are
    // in one process.
    EXPECT_NE(fd, STDIN_FILENO);
    ::close(fd);

    ::shutdown(writer(), SHUT_WR);
    // The closed number has to be cleared first, or the call would fail with EINVAL for a filled
    // slot and never reach the end of the stream.
    fd = -1;
    EXPECT_EQ(UnixIOReadDescriptor(reader(), fd), EPIPE);
}

TEST_F(SocketPair, AnExactReadThatMeetsTheEndReportsWhatItGot) {
    send("half");
    char buffer[8];
    std::size_t done = 0;
    // Asks for 8 bytes where 4 arrive before the end; the count is reported even though the read
    // fails.
    EXPECT_EQ(UnixIORead(reader(), buffer, sizeof buffer, &done), EPIPE);
    EXPECT_EQ(done, 4u);
}

TEST(UnixIOCopyFile, DropsTheSpecialBitsAndKeepsTheTimes) {
    TempFolder folder;
    const std::string source = folder / "source", dest = folder / "dest";
    testing_support::writeFile(source, "contents");
    ASSERT_EQ(::chmod(source.c_str(), 04755), 0);
    // The first entry is the access time, the second the modification time, which is the one
    // checked on the copy.
    const timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    // The old contents are 25 bytes against 8 new ones, so a copy that did not truncate would
    // leave a tail.
    testing_support::writeFile(dest, "older and longer contents");

    ASSERT_EQ(UnixIOCopyFile(source, dest), 0);
    EXPECT_EQ(testing_support::readFile(dest), "contents");
    EXPECT_EQ(testing_support::modeOf(dest), 0644u);  // the existing file keeps its own mode
    struct stat st {};
    ::stat(dest.c_str(), &st);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(UnixIOCopyFile(folder / "missing", folder / "other"), ENOENT);

    ASSERT_EQ(UnixIOCopyFile(source, folder / "fresh"), 0);
    // A file the copy creates takes the source's mode without the setuid bit: 04755 becomes 0755.
    EXPECT_EQ(testing_support::modeOf(folder / "fresh"), 0755u);
}

}  // namespace
