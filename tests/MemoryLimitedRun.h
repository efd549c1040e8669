#ifndef LUMETRA_TESTS_MEMORYLIMITEDRUN_H
#define LUMETRA_TESTS_MEMORYLIMITEDRUN_H

// Runs a piece of a test in a child process whose address space may grow by
// only a little (RLIMIT_AS, see temporal/AddressSpaceLimit.h), so that every
// large allocation in it fails, and hands back what the child saw. The body
// returns a short text of its observations; an exception that leaves it (the
// library letting std::bad_alloc out) and a crash are reported as such.
//
// The child is the test program started afresh on the one test, not a fork
// of the running one: memory that earlier tests freed, and the reserved
// heaps of the allocator's arenas for their threads, would serve large
// allocations without a new mapping and the limit would not bite. The limit
// and whatever a failure leaves behind stay in the child; the rest of the
// suite runs unaffected.
//
// Where the limit cannot be set (not Linux; ASan, TSan and MSan, which
// reserve address space of their own and abort on a failed allocation)
// the run is Unavailable and the test should skip.

#include "temporal/AddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#ifdef LUMETRA_TEST_ADDRESS_SPACE_LIMIT
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace LumetraTest {

struct MemoryLimitedRun {
    enum State {
        Unavailable, // no limit on this platform or build: skip
        Returned,    // the body returned; output holds its text
        Threw,       // an exception left the body
        Crashed      // the child died (a signal) or reported nothing
    };
    State state = Unavailable;
    std::string output;
};

// The reason to give GTEST_SKIP for an Unavailable run.
inline const char *memoryLimitUnavailableReason()
{
    return "RLIMIT_AS cannot be used here (not Linux, or a sanitizer build: the sanitizers reserve "
           "address space of their own and abort on a failed allocation)";
}

namespace MemoryLimitedRunDetail {

// Set in the child's environment: the test it runs is to run its body.
constexpr const char *kChildVariable = "LUMETRA_TEST_MEMORY_LIMITED_CHILD";
// Heads the child's one line of report on its standard output.
constexpr const char *kMarker = "lumetra-memory-limited-run:";

} // namespace MemoryLimitedRunDetail

// prepare() runs in the child before the limit is set: the inputs of the
// body (a long series, a large file) are built there, and only there.
template <typename Body, typename Prepare>
MemoryLimitedRun runWithMemoryLimit(std::size_t headroom, Body body, Prepare prepare)
{
    MemoryLimitedRun run;
#ifdef LUMETRA_TEST_ADDRESS_SPACE_LIMIT
    using namespace MemoryLimitedRunDetail;
    if (std::getenv(kChildVariable)) {
        // The child: the body under the limit, the report, and out at once
        // (no destructors, no test output of its own to wait for).
        prepare();
        std::string message;
        {
            const AddressSpaceLimit limit(headroom);
            if (!limit.active()) {
                message = "U";
            } else {
                try {
                    message = "R" + body();
                } catch (...) {
                    message = "T";
                }
            }
        }
        message = std::string("\n") + kMarker + message + "\n";
        const char *p = message.data();
        std::size_t left = message.size();
        while (left > 0) {
            const ssize_t written = write(STDOUT_FILENO, p, left);
            if (written <= 0)
                break;
            p += written;
            left -= static_cast<std::size_t>(written);
        }
        _exit(0);
    }

    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return run;
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return run;
    }
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        setenv(kChildVariable, "1", 1);
        char self[] = "/proc/self/exe";
        char *const arguments[] = {self, const_cast<char *>(filter.c_str()), nullptr};
        execv(self, arguments);
        _exit(127);
    }
    close(fds[1]);
    std::string received;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        received.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.state = MemoryLimitedRun::Crashed;
    const std::size_t at = received.find(kMarker);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos)
        return run;
    std::string report = received.substr(at + std::char_traits<char>::length(kMarker));
    report = report.substr(0, report.find('\n'));
    switch (report.empty() ? '\0' : report[0]) {
    case 'U':
        run.state = MemoryLimitedRun::Unavailable;
        break;
    case 'R':
        run.state = MemoryLimitedRun::Returned;
        run.output = report.substr(1);
        break;
    case 'T':
        run.state = MemoryLimitedRun::Threw;
        break;
    }
#else
    (void)headroom;
    (void)body;
    (void)prepare;
#endif
    return run;
}

template <typename Body>
MemoryLimitedRun runWithMemoryLimit(std::size_t headroom, Body body)
{
    return runWithMemoryLimit(headroom, body, [] {});
}

} // namespace LumetraTest

#endif // LUMETRA_TESTS_MEMORYLIMITEDRUN_H
