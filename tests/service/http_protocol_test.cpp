// What the service answers to requests no well-behaved client sends: ambiguous framing, malformed
// heads, oversized heads and targets. Each is answered once, in the envelope, and the connection
// closed, so nothing after it runs as a second request.

#include "tests/service/raw_connection.hpp"
#include "tests/service/service_fixture.hpp"

#include <cctype>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace wt::service::testing {
namespace {

using HttpProtocol = ServiceFixture;

// The status and the envelope of the one answer in `bytes`.
struct RawAnswer {
    // Stays 0 when the bytes do not begin with a status line.
    int status = 0;
    // Counts every "HTTP/1.1 " in the bytes, so a second response shows that bytes after the
    // refused request were served.
    int answers = 0;
    Json envelope;
};

// The status comes from the three characters after the leading "HTTP/1.1 ". The envelope is the
// text between the first blank line and the next status line, which is searched from offset 9 so
// the first one is skipped. For "HTTP/1.1 400 Bad Request\r\n...\r\n\r\n{...}" the status is 400
// and the envelope is the JSON.
RawAnswer parseRawAnswer(const std::string& bytes) {
    RawAnswer answer;
    for (auto at = bytes.find("HTTP/1.1 "); at != std::string::npos; at = bytes.find("HTTP/1.1 ", at + 1))
        ++answer.answers;
    if (bytes.rfind("HTTP/1.1 ", 0) == 0) answer.status = std::stoi(bytes.substr(9, 3));
    auto body = bytes.find("\r\n\r\n");
    auto end = bytes.find("HTTP/1.1 ", 9);
    if (body != std::string::npos) {
        auto parsed =
            parseJson(bytes.substr(body + 4, end == std::string::npos ? std::string::npos : end - body - 4));
        answer.envelope = parsed ? *parsed : Json(nullptr);
    }
    return answer;
}

// Most cases append `next`, a well-formed request, so the test can tell whether bytes after a
// refused request were run: the connection must close with exactly one answer.
TEST_F(HttpProtocol, AmbiguousOrMalformedRequestsAreRefusedOnceAndClosed) {
    const std::string next = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
        const char* code;
    };
    // The NUL case passes an explicit length of 36 (23 bytes of request line, 11 of the Host line
    // with its NUL, and the final CRLF), because building from a plain C string would stop at the
    // NUL. The header case uses 20000 bytes, above 16384, and the first target case uses 10000,
    // above 8192 but inside the head limit. The last case has no `next`, since its target alone
    // exceeds the head limit.
    const Case cases[] = {
        {"gzip as the only coding",
         "POST /api/sms/send HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n" + next, 400,
         "BAD_REQUEST"},
        {"identity as the only coding",
         "POST /api/sms/send HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: identity\r\n\r\n" + next, 400,
         "BAD_REQUEST"},
        {"xchunked with a length",
         "POST /api/sms/send HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: xchunked\r\nContent-Length: "
         "2\r\n\r\n{}" +
             next,
         400, "BAD_REQUEST"},
        {"a length and chunked",
         "POST /api/sms/send HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: "
         "chunked\r\n\r\n0\r\n\r\n" +
             next,
         400, "BAD_REQUEST"},
        {"an unknown coding before chunked",
         "POST /api/sms/send HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n" + next,
         501, "NOT_IMPLEMENTED"},
        {"a bad length", "POST /api/sms/send HTTP/1.1\r\nHost: x\r\nContent-Length: 1x\r\n\r\n{}" + next, 400,
         "BAD_REQUEST"},
        {"two different lengths",
         "POST /api/sms/send HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}" + next,
         400, "BAD_REQUEST"},
        {"bare LF", "GET /healthz HTTP/1.1\nHost: x\n\n" + next, 400, "BAD_REQUEST"},
        {"bare CR", "GET /healthz HTTP/1.1\rHost: x\r\n\r\n" + next, 400, "BAD_REQUEST"},
        {"NUL in a header", std::string("GET /healthz HTTP/1.1\r\nHost: x\0y\r\n\r\n", 36) + next, 400,
         "BAD_REQUEST"},
        {"a bad chunk",
         "POST /api/sms/send HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n" +
             next,
         400, "BAD_REQUEST"},
        {"headers over 16 KiB",
         "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(20000, 'a') + "\r\n\r\n", 431,
         "HEADERS_TOO_LARGE"},
        {"a target over 8 KiB",
         "GET /healthz?" + std::string(10000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n" + next, 414,
         "URI_TOO_LONG"},
        {"a target over the head limit",
         "GET /healthz?" + std::string(20000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414, "URI_TOO_LONG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh connection per case, because each refused case is expected to close its
        // connection.
        RawConnection connection(m_service->port());
        connection.write(c.request);
        // Five seconds bounds the wait, so a service that leaves the connection open shows up as
        // closed being false instead of hanging the test.
        auto received = connection.readUntilClosed(std::chrono::seconds(5));
        EXPECT_TRUE(received.closed) << received.bytes;
        auto answer = parseRawAnswer(received.bytes);
        EXPECT_EQ(answer.answers, 1) << received.bytes;
        EXPECT_EQ(answer.status, c.status) << received.bytes;
        EXPECT_EQ(answer.envelope.value("code", ""), c.code) << received.bytes;
        EXPECT_FALSE(answer.envelope.value("message", "").empty()) << received.bytes;
    }
    // Checks the service still answers after all the refused requests.
    EXPECT_EQ(call("GET", "/healthz").status, 200) << "the service keeps serving";
}

TEST_F(HttpProtocol, ChunkedBodiesAndPipelinedRequestsStillWork) {
    RawConnection connection(m_service->port());
    // The chunk size 17 is hexadecimal for 23, the exact length of the JSON object that follows.
    connection.write("POST /api/sms/send HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                     "17\r\n{\"phone\":\"13700000009\"}\r\n0\r\n\r\n"
                     "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    auto received = connection.readUntilClosed(std::chrono::seconds(5));
    EXPECT_EQ(parseRawAnswer(received.bytes).answers, 2) << received.bytes;
    EXPECT_EQ(received.bytes.rfind("HTTP/1.1 200", 0), 0u) << received.bytes;
    EXPECT_NE(received.bytes.find("debugCode"), std::string::npos) << received.bytes;
}

TEST_F(HttpProtocol, AClientThatSendsAHugeBodyBeforeReadingStillSees413) {
    RawConnection connection(m_service->port());
    // 24 MiB, that is 25,165,824 bytes of spaces, is a body the test expects to be refused with
    // 413.
    const std::size_t size = 24 * 1024 * 1024;
    ASSERT_TRUE(connection.write("POST /api/wishes HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                 "Content-Length: " +
                                 std::to_string(size) + "\r\n\r\n"));
    // If the service closed without reading, this write could fail before the 413 is read, so its
    // success is checked too.
    EXPECT_TRUE(connection.write(std::string(size, ' '))) << "the service reads the refused body away";
    auto received = connection.readUntilClosed(std::chrono::seconds(10));
    auto answer = parseRawAnswer(received.bytes);
    EXPECT_EQ(answer.status, 413) << received.bytes;
    EXPECT_EQ(answer.envelope.value("code", ""), "PAYLOAD_TOO_LARGE");
}

// The value of one line of /proc/PID/status or /proc/PID/limits, as numbers.
std::vector<long long> procNumbers(pid_t pid, const std::string& file, const std::string& label) {
    // For "VmRSS:   1234 kB" with label "VmRSS:" this yields {1234}; for the "Max open files" line
    // of the limits file it yields the soft and hard values, and words such as "unlimited" are
    // skipped.
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::vector<long long> numbers;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(label, 0) != 0) continue;
        std::istringstream rest(line.substr(label.size()));
        for (std::string word; rest >> word;)
            if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0])))
                numbers.push_back(std::stoll(word));
    }
    return numbers;
}

TEST_F(HttpProtocol, SlowReadersOfOneAvatarShareItsBytes) {
    auto token = signIn("13700000010");
    // A PNG signature and 1 MiB of bytes that do not compress.
    std::string image = "data:image/png;base64,iVBORw0KGgoA";
    // A 32-bit linear congruential sequence that wraps modulo 2^32. Its top six bits, noise >> 26,
    // pick an index from 0 to 63 in the 64-character base64 alphabet.
    std::uint32_t noise = 1;
    for (int i = 0; i < 349'000; ++i) {
        noise = noise * 1'103'515'245u + 12'345u;
        image += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[noise >> 26];
    }
    auto uploaded = call("POST", "/api/profile/avatar", Json{{"image", image}}, token);
    ASSERT_EQ(uploaded.status, 200) << uploaded.body;
    auto url = uploaded.json["data"].value("avatar_url", "");
    // Keeps only the path from "/avatars/" on, so the raw connections can request it from the
    // service's own port.
    auto path = url.substr(url.find("/avatars/"));

    // VmRSS is reported in kB, so this difference is in kB too.
    const auto before = procNumbers(m_service->pid(), "status", "VmRSS:").at(0);
    std::vector<std::unique_ptr<RawConnection>> readers;
    for (int i = 0; i < 300; ++i) {
        readers.push_back(std::make_unique<RawConnection>(m_service->port(), 4096));
        readers.back()->write("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    // Every reader's answer is under way once the service answers a request after them.
    EXPECT_EQ(call("GET", "/healthz").status, 200);
    // Gives the readers' answers time to start before the resident size is sampled again.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto after = procNumbers(m_service->pid(), "status", "VmRSS:").at(0);
    // 100 * 1024 kB is 100 MiB; the message divides by 1024 to report the growth in MiB.
    EXPECT_LT(after - before, 100 * 1024)
        << "300 readers of a 1 MiB avatar took " << (after - before) / 1024 << " MiB";
}

TEST_F(HttpProtocol, IdleConnectionsCannotLockOthersOut) {
    // With a 200-descriptor limit, 250 idle connections are more than the service can hold at
    // once, yet the next client must still be answered within five seconds.
    startService({}, {.fileSizeBytes = {}, .openFilesSoft = 200, .openFilesHard = 200});
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 250; ++i) idle.push_back(std::make_unique<RawConnection>(m_service->port()));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(call("GET", "/healthz").status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HttpProtocol, TheDescriptorLimitIsRaisedToItsHardLimitAtStart) {
    // A soft limit of 256 under a hard limit of 2048, so the test can see whether the service
    // raised it.
    startService({}, {.fileSizeBytes = {}, .openFilesSoft = 256, .openFilesHard = 2048});
    auto limits = procNumbers(m_service->pid(), "limits", "Max open files");
    // Exactly two numbers are expected, the soft and hard values; a value shown as unlimited would
    // be skipped and fail this.
    ASSERT_EQ(limits.size(), 2u);
    // The soft limit comes first on the line and must now equal the hard limit.
    EXPECT_EQ(limits[0], 2048);
}

} // namespace
} // namespace wt::service::testing
