// Start-up when memory cannot be had: vezozu-cli under a lowered address-space
// limit exits with code 1 and says that memory ran out, instead of crashing.
//
// The libraries the tool links (Qt, FFmpeg and what they pull in) need some
// 250 MB of address space merely to be mapped, so no fixed limit of a few
// tens of MB reaches main(). The test first finds the smallest limit at which
// the tool starts at all ("--help" builds no Workspace), then gives it a few
// MB more: enough for everything but the Workspace's buffers.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

struct Outcome {
    int exitCode = -1;  // -1: ended by a signal
    int signal = 0;
    std::string errors;  // standard error
};

// Runs vezozu-cli with `args` under an address-space limit of `megabytes`.
Outcome runLimited(const std::vector<std::string>& args, long megabytes) {
    std::vector<std::string> all{VEZOZU_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const rlimit limit{rlim_t(megabytes) << 20, rlim_t(megabytes) << 20};

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {  // only async-signal-safe calls until exec
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) ::dup2(devNull, 1);
        ::setrlimit(RLIMIT_AS, &limit);
        ::execv(argv[0], argv.data());
        ::_exit(126);
    }
    ::close(pipeFds[1]);
    Outcome out;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) out.errors.append(buf, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) out.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) out.signal = WTERMSIG(status);
    return out;
}

// The smallest limit (in MB) at which "--help" runs to its end.
long smallestStartingLimit() {
    long low = 1, high = 16384;  // "--help" fails at `low`, succeeds at `high`
    if (runLimited({"--help"}, high).exitCode != 0) return -1;
    while (high - low > 1) {
        const long mid = (low + high) / 2;
        (runLimited({"--help"}, mid).exitCode == 0 ? high : low) = mid;
    }
    return high;
}

TEST(StartupMemory, NoMemoryForTheWorkspaceGivesExitCodeOneAndAMessage) {
    if (kAddressSanitizer || std::getenv("VZ_SANITIZED"))
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space; a limit cannot be applied";
    const long start = smallestStartingLimit();
    ASSERT_GT(start, 0) << "vezozu-cli --help does not run even without a tight limit";

    // The Workspace needs well over 8 MB (its FrameStore alone is 16 MB).
    const Outcome starved = runLimited({}, start + 8);
    EXPECT_EQ(starved.signal, 0) << "ended by signal " << starved.signal << "; stderr: " << starved.errors;
    EXPECT_EQ(starved.exitCode, 1) << starved.errors;
    EXPECT_NE(starved.errors.find("vezozu-cli: not enough memory"), std::string::npos) << starved.errors;

    // The same start with room to spare succeeds: it was the memory.
    const Outcome roomy = runLimited({}, start + 512);
    EXPECT_EQ(roomy.exitCode, 0) << roomy.errors;
    EXPECT_EQ(roomy.errors, "");
}

// Whatever the limit, the tool either starts, or reports the missing memory
// with exit code 1 (or the system's loader refuses it before it runs): it
// never crashes half-way.
TEST(StartupMemory, EveryLimitAroundTheWorkspaceEndsCleanly) {
    if (kAddressSanitizer || std::getenv("VZ_SANITIZED"))
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space; a limit cannot be applied";
    const long start = smallestStartingLimit();
    ASSERT_GT(start, 0);
    for (long mb = start; mb <= start + 64; mb += 4) {
        SCOPED_TRACE("limit " + std::to_string(mb) + " MB");
        const Outcome o = runLimited({}, mb);
        EXPECT_EQ(o.signal, 0) << o.errors;
        EXPECT_TRUE(o.exitCode == 0 || o.exitCode == 1) << "exit code " << o.exitCode << ": " << o.errors;
        if (o.exitCode == 1) { EXPECT_NE(o.errors.find("not enough memory"), std::string::npos) << o.errors; }
    }
}

}  // namespace
