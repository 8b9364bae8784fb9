// Writes work-log entries in a loop and reports each write on standard output once it has
// returned, that is once it is committed. The durability test kills this process at a random moment.
// Usage: durability_writer <database file> <first write number>
// Write n records day (n mod 400) from 1 January 2026 with n minutes, so later writes replace
// earlier ones.

#include "base/clock.hpp"
#include "engine/date_key.hpp"
#include "store/local_store.hpp"
#include "store/salary_store.hpp"

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: durability_writer <database file> <first write number>\n");
        return 2;
    }
    auto store = wt::LocalStore::open(argv[1]);
    if (!store) {
        std::fprintf(stderr, "%s\n", store.error().message.c_str());
        return 1;
    }
    wt::SystemClock clock;
    wt::SalaryStore salary(**store, clock);
    for (long n = std::stol(argv[2]);; ++n) {
        const wt::CivilDate date = wt::addDays({2026, 1, 1}, n % 400);
        const auto entry = salary.setWorkLogOfDate(date, static_cast<double>(n));
        if (!entry) {
            std::fprintf(stderr, "%s\n", entry.error().message.c_str());
            return 1;
        }
        // One write() per line: a line shorter than PIPE_BUF reaches the pipe whole or not at all.
        const std::string line =
            wt::dateKey(date) + " " + std::to_string(static_cast<long>(entry->minutes)) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
    }
}
