#ifndef LUMETRA_TESTS_TEMPORAL_ADDRESSSPACELIMIT_H
#define LUMETRA_TESTS_TEMPORAL_ADDRESSSPACELIMIT_H

// Makes large allocations fail for a while, to see that the library copes
// with std::bad_alloc without letting it out.
//
// While an AddressSpaceLimit lives, the process may map at most `headroom`
// bytes more than it had mapped when the limit was set (RLIMIT_AS), so every
// allocation larger than that fails; the destructor restores the old limit
// (an unprivileged process may raise its soft limit back up to the hard
// one). Only the calls under test belong in its scope: check results after
// it has gone. The sanitizers reserve and map memory of their own and abort
// on a failed allocation, so the limit is not available in those builds.

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define LUMETRA_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LUMETRA_TEST_SANITIZED 1
#endif

#include <cstddef>

#if defined(__linux__) && !defined(LUMETRA_TEST_SANITIZED)
#define LUMETRA_TEST_ADDRESS_SPACE_LIMIT 1
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#endif

class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(std::size_t headroom)
    {
#ifdef LUMETRA_TEST_ADDRESS_SPACE_LIMIT
        if (getrlimit(RLIMIT_AS, &m_old) != 0)
            return;
        unsigned long pages = 0;
        std::FILE *statm = std::fopen("/proc/self/statm", "r");
        if (!statm)
            return;
        const bool read = std::fscanf(statm, "%lu", &pages) == 1;
        std::fclose(statm);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (!read || pageSize <= 0)
            return;
        rlimit limit = m_old;
        limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(pageSize) + headroom;
        if (m_old.rlim_cur != RLIM_INFINITY && limit.rlim_cur > m_old.rlim_cur)
            return; // a tighter limit is in force already: do not loosen it
        if (m_old.rlim_max != RLIM_INFINITY && limit.rlim_cur > m_old.rlim_max)
            return;
        m_active = setrlimit(RLIMIT_AS, &limit) == 0;
#else
        (void)headroom;
#endif
    }

    ~AddressSpaceLimit()
    {
#ifdef LUMETRA_TEST_ADDRESS_SPACE_LIMIT
        if (m_active)
            setrlimit(RLIMIT_AS, &m_old);
#endif
    }

    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

    // False when the limit could not be set (not Linux, a sanitizer build, or
    // a limit already tighter): the test should skip.
    bool active() const
    {
        return m_active;
    }

    // Whether this platform and build can set the limit at all.
    static constexpr bool available()
    {
#ifdef LUMETRA_TEST_ADDRESS_SPACE_LIMIT
        return true;
#else
        return false;
#endif
    }

private:
    bool m_active = false;
#ifdef LUMETRA_TEST_ADDRESS_SPACE_LIMIT
    rlimit m_old{};
#endif
};

#endif // LUMETRA_TESTS_TEMPORAL_ADDRESSSPACELIMIT_H
