// The deployment recipe on loopback (service/deploy/loopback.sh, brought up by the ctest fixture):
// the app's own client reaches two service instances through haproxy, which ends TLS with a
// certificate from a test CA. OpenSSL's default trust store follows SSL_CERT_FILE, so the test CA
// stands in for the system's.

#include "tests/account/device.hpp"
#include "tests/service/http_client.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace wt {
namespace {
namespace asio = boost::asio;

// Splits each line of recipe.env at its first '=', so "A=b=c" maps A to "b=c"; lines without '='
// are skipped, a repeated key keeps its last value, and a missing file gives an empty map.
std::map<std::string, std::string> readRecipe() {
    std::map<std::string, std::string> values;
    std::ifstream in(std::string(WAGETICK_RECIPE_DIR) + "/recipe.env");
    for (std::string line; std::getline(in, line);)
        if (auto equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    return values;
}

// Splits on commas with no quoting: "a,,b" gives three fields with an empty middle one, while
// "a,b," gives two, because getline finds nothing after the last comma.
std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

// One instance as haproxy's status page shows it.
struct InstanceStatus {
    // reaches() compares this text exactly, so a transitional "UP 1/2" does not count as UP.
    std::string state;    // UP, DOWN, or on the way ("UP 1/2", "DOWN 1/2")
    long long picked = 0; // requests the balancer has sent it
};

// The work day a writer puts on `index`, and the minutes it gives it.
std::string dateOf(int index) {
    using namespace std::chrono;
    // Index 0 is 2026-01-01 and index 31 is 2026-02-01; the writer test's indexes 0 to 149 run up
    // to 2026-05-30, all inside the months it reads back.
    const year_month_day day{sys_days{year{2026} / January / 1} + days{index}};
    // Ten characters of YYYY-MM-DD plus the terminating null.
    char text[11];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}
// Gives 30 to 629 minutes, repeating every 600 indexes, so within one writer's 150 days each date
// has its own value and a stored value shows which write landed.
int minutesOf(int index) { return 30 + index % 600; }

// Runs every task to its end on `io`, together.
void runAll(asio::io_context& io, std::vector<asio::awaitable<void>> tasks) {
    // Each completion handler counts down and stops io at zero, so run() returns once every task
    // has ended even if other work is still queued; with no tasks nothing is spawned and run()
    // returns once io has no work.
    std::size_t running = tasks.size();
    std::exception_ptr failure;
    for (auto& task : tasks)
        asio::co_spawn(io, std::move(task), [&](std::exception_ptr error) {
            // Only the last failure is kept and rethrown; the other tasks still run to their end.
            if (error) failure = error;
            if (--running == 0) io.stop();
        });
    // A stopped or exhausted io_context returns from run() at once until restarted, and an earlier
    // runAll or sign-in may have left it that way.
    io.restart();
    io.run();
    if (failure) std::rethrow_exception(failure);
}

class Balancer : public ::testing::Test {
  protected:
    // m_recipe is already filled by its member initializer here; operator[] inserts an empty value
    // for a missing key rather than throwing.
    Balancer() { trust(m_recipe["CA"]); }

    // The last argument 1 overwrites any earlier value, so each call replaces the trust store that
    // later TLS setups read.
    static void trust(const std::string& caFile) { setenv("SSL_CERT_FILE", caFile.c_str(), 1); }

    // Every device shares m_io and the recipe's ORIGIN; the third argument is the current
    // wall-clock time in milliseconds.
    std::unique_ptr<testing::Device> device() {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        return std::make_unique<testing::Device>(m_io, m_recipe["ORIGIN"], now);
    }

    // Reads haproxy's CSV status from the stats port in plain HTTP, takes column positions from
    // the header line, and returns the status and lbtot of the named server in the "instances"
    // proxy.
    InstanceStatus status(const std::string& name) {
        auto answer = service::testing::send(static_cast<unsigned short>(std::stoi(m_recipe["STATS_PORT"])),
                                             {"GET", "/stats;csv", std::nullopt, "", {}});
        std::stringstream lines(answer.body);
        std::string line;
        std::getline(lines, line);
        // Skips any mix of leading '#' and space characters, so "# pxname,svname,..." becomes
        // "pxname,svname,...".
        const auto header = splitCsv(line.substr(line.find_first_not_of("# ")));
        auto column = [&](const char* title) {
            // A missing title gives header.size(), which makes the size check below reject every
            // row.
            return static_cast<std::size_t>(std::find(header.begin(), header.end(), title) - header.begin());
        };
        while (std::getline(lines, line)) {
            auto fields = splitCsv(line);
            if (fields.size() > column("lbtot") && fields[column("pxname")] == "instances" &&
                fields[column("svname")] == name)
                return {fields[column("status")], std::stoll(fields[column("lbtot")])};
        }
        // A non-fatal failure; the empty status returned lets reaches() keep polling.
        ADD_FAILURE() << "no instance " << name << " on the status page:\n" << answer.body;
        return {};
    }

    // Polls the status page until the balancer's health checks put the instance in `state`.
    bool reaches(const std::string& name, const std::string& state) {
        // 300 tries at 100 ms apart give the health checks about 30 seconds plus the time of each
        // request.
        for (int i = 0; i < 300; ++i) {
            if (status(name).state == state) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    pid_t pidOf(const std::string& name) {
        std::ifstream in(std::string(WAGETICK_RECIPE_DIR) + "/" + name + ".pid");
        // A missing pid file leaves -1, which the caller's ASSERT_GT rejects.
        pid_t pid = -1;
        in >> pid;
        return pid;
    }

    std::map<std::string, std::string> m_recipe = readRecipe();
    asio::io_context m_io;
};

// Builds a second self-signed CA with the openssl command line, then calls me() unsigned under
// each trust store: with the test CA the request reaches a service instance, which answers
// UNAUTHORIZED; with the other CA the TLS handshake to haproxy fails, which shows up as a network
// error.
TEST_F(Balancer, ACertificateFromAnotherCaIsRefused) {
    testing::TempFolder folder;
    const auto other = (folder.path() / "other.pem").string();
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=OtherCA -keyout " +
                           (folder.path() / "other.key").string() + " -out " + other + " >/dev/null 2>&1")
                              .c_str()),
              0);
    struct Case {
        const char* name;
        std::string trusted;
        bool reachesService;
    };
    const Case cases[] = {
        {"the test CA", m_recipe["CA"], true},
        {"another CA", other, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trust(c.trusted);
        // The device is made after trust(), so its client is built while SSL_CERT_FILE names this
        // case's CA.
        auto client = device();
        const ServiceResult answer = client->run(client->client.me());
        // Unsigned in, the service itself answers UNAUTHORIZED; a refused certificate never gets there.
        EXPECT_TRUE(answer.hasCode(c.reachesService ? serviceCodes.unauthorized : serviceCodes.network))
            << (answer.error ? answer.error->message : "answered OK");
    }
}

// Through haproxy the metrics path must be refused with 403, while the same path asked directly of
// instance one answers 200 with the request counter.
TEST_F(Balancer, MetricsAreReadOnTheInstancesOnly) {
    const std::string curl = "curl -s -o /dev/null -w '%{http_code}' --cacert " + m_recipe["CA"] + " " +
                             m_recipe["ORIGIN"] + "/metrics";
    // pclose closes the pipe and waits for curl when the pointer goes out of scope.
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(curl.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    // The fourth zero byte terminates the three status digits that curl's -w prints, for
    // EXPECT_STREQ.
    char status[4] = {};
    ASSERT_EQ(std::fread(status, 1, 3, pipe.get()), 3u);
    EXPECT_STREQ(status, "403");

    auto direct = service::testing::send(static_cast<unsigned short>(std::stoi(m_recipe["ONE_PORT"])),
                                         {"GET", "/metrics", std::nullopt, "", {}});
    EXPECT_EQ(direct.status, 200);
    EXPECT_NE(direct.body.find("wagetick_http_requests_total"), std::string::npos);
}

// Eight coroutines write 150 days for each of two signed-in users, instance one is killed by
// SIGKILL after the 60th acknowledged write, and every acknowledged day must then read back with
// its minutes; after that the instance is restarted and must take requests again.
TEST_F(Balancer, AcknowledgedWritesSurviveAnInstanceKilledMidBurstAndItRejoins) {
    struct Writer {
        std::unique_ptr<testing::Device> device;
        int next = 0;
        std::vector<int> acknowledged;
    };
    // Both devices are built before either signs in; signIn can record fatal failures that do not
    // end this function, hence the check below.
    Writer writers[2] = {{device(), 0, {}}, {device(), 0, {}}};
    writers[0].device->signIn("13800000101");
    writers[1].device->signIn("13800000102");
    ASSERT_FALSE(HasFatalFailure());

    const pid_t one = pidOf("one");
    ASSERT_GT(one, 0);
    constexpr int daysPerWriter = 150;
    constexpr int inFlightPerWriter = 4;
    constexpr int killAfter = 60;
    // Shared by all eight coroutines; they run on the one thread inside runAll, so the plain
    // counter needs no lock.
    int acknowledged = 0;
    const double modifiedAt = 1.8e12;
    auto write = [&](Writer& writer) -> asio::awaitable<void> {
        while (writer.next < daysPerWriter) {
            // The index is taken before the co_await, so no two coroutines of one writer send the
            // same date; a failed write is not retried, leaving a gap in that writer's
            // acknowledged list.
            const int index = writer.next++;
            auto answer = co_await writer.device->client.saveWorkLog(dateOf(index), minutesOf(index), nullptr,
                                                                     "none", modifiedAt);
            // Only writes the service reports as applied count as acknowledged.
            if (!answer.ok() || answer.applied != true) continue;
            writer.acknowledged.push_back(index);
            // The kill fires only once, when the counter reaches exactly 60.
            if (++acknowledged == killAfter) kill(one, SIGKILL);
        }
    };
    std::vector<asio::awaitable<void>> tasks;
    for (auto& writer : writers)
        for (int i = 0; i < inFlightPerWriter; ++i) tasks.push_back(write(writer));
    runAll(m_io, std::move(tasks));
    // At least 60 acknowledgements prove the kill happened; more than 60 prove the other instance
    // kept taking writes after it.
    ASSERT_GE(acknowledged, killAfter);
    EXPECT_GT(acknowledged, killAfter) << "writes went on succeeding after the kill";

    for (auto& writer : writers) {
        std::map<std::string, double> stored;
        // Months 1 to 6 cover every date from index 0 to 149.
        for (int month = 1; month <= 6; ++month) {
            auto answer = writer.device->run(writer.device->client.getWorkLog(2026, month));
            ASSERT_TRUE(answer.ok()) << answer.error->message;
            for (const auto& [date, day] : answer.data.items()) stored[date] = day["minutes"].get<double>();
        }
        for (int index : writer.acknowledged) {
            SCOPED_TRACE(dateOf(index));
            // ASSERT stops at the first lost date instead of listing every later one.
            ASSERT_TRUE(stored.contains(dateOf(index))) << "an acknowledged write is lost";
            EXPECT_EQ(stored[dateOf(index)], minutesOf(index));
        }
    }

    // A sign-in after the kill, while instance one is down.
    auto newcomer = device();
    newcomer->signIn("13800000103");
    ASSERT_FALSE(HasFatalFailure()) << "signing in with one instance gone";
    ASSERT_TRUE(reaches("one", "DOWN")) << "the balancer's health check never noticed the kill";

    // Runs the recipe script as "start <recipe dir> one" and needs exit status 0.
    ASSERT_EQ(
        std::system((std::string(WAGETICK_RECIPE_SCRIPT) + " start " + WAGETICK_RECIPE_DIR + " one").c_str()),
        0);
    ASSERT_TRUE(reaches("one", "UP"));
    // Taken after UP, so a rise in lbtot comes from requests sent since the restart.
    const auto pickedBefore = status("one").picked;
    // A session made before the kill is good on the restarted instance too: sessions live in the database.
    for (int i = 0; i < 4; ++i) {
        auto me = writers[0].device->run(writers[0].device->client.me());
        EXPECT_TRUE(me.ok()) << me.error->message;
    }
    EXPECT_GT(status("one").picked, pickedBefore) << "the balancer sends requests to the restarted instance";
}

} // namespace
} // namespace wt
