// Reading documents larger than the memory the program can get, in this executable, which is
// linked like the program: its operator new ends the process when memory runs out. Each scenario
// runs in a child whose address space is capped a little above what it already uses.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "commands/document_command.hpp"
#include "fixtures/call_fixture.hpp"
#include "fixtures/temp_folder.hpp"
#include "support/json_string.hpp"

namespace scribane {
namespace {

using testing::CallRig;
using testing::TempFolder;
using testing::write_bytes;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_sanitizer = true;  // the sanitizer's own allocator and shadow need the room
#else
constexpr bool under_sanitizer = false;
#endif

// Memory the child may get beyond what it has mapped when the cap is set.
constexpr std::size_t budget = std::size_t{64} << 20;

[[nodiscard]] std::size_t mapped_now() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmSize:")) {
            return std::stoull(line.substr(7)) * 1024;
        }
    }
    return 0;
}

struct ChildEnd {
    int status = 0;
    std::string output;  // what the child wrote to standard output and error
};

// Runs `body` in a child under the cap; the child reports on standard output.
ChildEnd run_capped(const std::function<void()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        const rlim_t cap = mapped_now() + budget;
        const rlimit limit{cap, cap};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            ::_exit(90);
        }
        body();
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildEnd end;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) {
        end.output.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    ::waitpid(pid, &end.status, 0);
    return end;
}

[[nodiscard]] bool sparse_file(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool made = fd >= 0 && ::ftruncate(fd, size) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return made;
}

// The reply of one read_text_file call, in short: "resolved {length} {first bytes}" or
// "rejected {value}".
[[nodiscard]] std::string read_reply(CallRig& rig, const std::string& path) {
    (void)commands::handle_document_command(rig.call("read_text_file", "{\"path\":" + scribane::json_string(path) + "}"));
    const auto& response = rig.reply->response;
    if (response.kind == uskel::InvokeResponse::Kind::Reject) {
        return "rejected " + response.data;
    }
    return "resolved " + std::to_string(response.data.size()) + " " + response.data.substr(0, 8);
}

TEST(DocumentMemory, TheProgramsAllocatorEndsTheProcessOutsideTheRead) {
    if (under_sanitizer) GTEST_SKIP() << "the sanitizer's allocator handles exhaustion";
    const ChildEnd end = run_capped([] {
        volatile char* block = new char[budget * 2];
        block[0] = 1;
        std::puts("survived");
    });
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGABRT) << end.status << "\n" << end.output;
    EXPECT_TRUE(end.output.starts_with("memory allocation of " + std::to_string(budget * 2) + " bytes failed\n"))
        << end.output;
}

TEST(DocumentMemory, AReadBeyondMemoryIsRefusedAndTheProgramGoesOn) {
    if (under_sanitizer) GTEST_SKIP() << "the sanitizer's allocator handles exhaustion";
    TempFolder temp;
    struct Case {
        const char* what;
        std::string path;
        const char* reply;  // a prefix of the reply, in short
    };
    const Case cases[] = {
        {"8 TiB, sparse", temp / "huge.md", "rejected \"out of memory\""},
        {"16 times the room, sparse", temp / "large.md", "rejected \"out of memory\""},
        {"fits, its escaped form does not", temp / "lines.md", "rejected \"out of memory\""},
        {"fits, the room for escapes does not", temp / "fits.md", "resolved "},
        {"a small document next", temp / "small.md", "resolved 8 \"# ok\\n\""},
    };
    if (!sparse_file(cases[0].path, off_t{1} << 43) || !sparse_file(cases[1].path, static_cast<off_t>(budget * 16))) {
        GTEST_SKIP() << "this file system cannot hold large sparse files";
    }
    write_bytes(cases[2].path, std::string(budget * 5 / 8, '\n'));  // each line end doubles
    write_bytes(cases[3].path, std::string(budget * 15 / 16, 'a'));
    write_bytes(cases[4].path, "# ok\n");

    const ChildEnd end = run_capped([&cases] {
        CallRig rig;
        for (const Case& c : cases) {
            std::printf("%s: %s\n", c.what, read_reply(rig, c.path).c_str());
            std::fflush(stdout);
        }
    });
    ASSERT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << "status " << end.status << "\n" << end.output;
    std::istringstream lines(end.output);
    for (const Case& c : cases) {
        std::string line;
        std::getline(lines, line);
        EXPECT_TRUE(line.starts_with(std::string(c.what) + ": " + c.reply)) << line;
    }
    EXPECT_NE(end.output.find("fits, the room for escapes does not: resolved " + std::to_string(budget * 15 / 16 + 2) + " \"aaaaaaa"),
              std::string::npos)
        << end.output;
}

}  // namespace
}  // namespace scribane
