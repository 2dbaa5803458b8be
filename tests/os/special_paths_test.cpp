// The file layer on what is not a regular file: pipes, devices, a folder, files under /proc.
// Each call must answer at once with its text, and the next call must be served. Every call runs
// in a child process, so that a regression (an open that waits for another program, a read that
// never ends) fails the test instead of hanging it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "os/files.hpp"
#include "temp_folder.hpp"

namespace scribane::os {
namespace {

using scribane::testing::TempFolder;
using scribane::testing::write_bytes;
using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::Matcher;
using ::testing::StartsWith;

// "At once", with room for a loaded machine; a call that waits on another program never ends.
constexpr auto answer_limit = std::chrono::seconds(3);

const std::string not_a_file = "Operation not supported (os error 95)";

std::string answer_of(const FileResult<std::string>& read) {
    return read ? "read: " + read.value() : system_error_text(read.error());
}

struct Answers {
    std::string call;
    std::string next;  // a read of a regular file made after it
};

// `call`, then a read of the regular file `next`, in a child; none when the child has not
// answered both within the limit (it is killed then).
std::optional<Answers> answered_in_child(const std::function<std::string()>& call, const std::string& next) {
    int out[2];
    if (::pipe(out) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
#if !defined(__SANITIZE_ADDRESS__)
        // A read that never ends stops here instead of pushing the machine into swap.
        const rlimit cap{rlim_t{256} << 20, rlim_t{256} << 20};
        (void)::setrlimit(RLIMIT_AS, &cap);
#endif
        std::string message = call();
        message += '\0';
        message += answer_of(read_whole_file(next));
        for (std::size_t sent = 0; sent < message.size();) {
            const ssize_t n = ::write(out[1], message.data() + sent, message.size() - sent);
            if (n <= 0) {
                ::_exit(1);
            }
            sent += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string got;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + answer_limit;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{out[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0) {
            break;
        }
        char chunk[4096];
        const ssize_t n = ::read(out[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ended = true;
        } else {
            got.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(out[0]);
    if (!ended) {
        ::kill(child, SIGKILL);
    }
    ::waitpid(child, nullptr, 0);
    const auto split = got.find('\0');
    if (!ended || split == std::string::npos) {
        return std::nullopt;
    }
    return Answers{got.substr(0, split), got.substr(split + 1)};
}

// A FIFO with what holds it open for the test's lifetime: nothing, a reader, or a writer whose
// bytes wait in it.
class Fifo {
public:
    enum class Held { ByNobody, ByAReader, ByAWriter };

    Fifo(const std::string& path, Held held) : path_(path) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        if (held == Held::ByNobody) {
            return;
        }
        reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (held == Held::ByAWriter) {
            writer_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);  // the reader lets this open through
            EXPECT_EQ(::write(writer_, "waiting", 7), 7);
            ::close(std::exchange(reader_, -1));
        }
    }
    ~Fifo() {
        for (const int fd : {reader_, writer_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    [[nodiscard]] const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
    int reader_ = -1;
    int writer_ = -1;
};

TEST(SpecialPaths, AnswerAtOnceAndLeaveTheNextCallServed) {
    TempFolder temp;
    const std::string next = temp / "next.md";
    write_bytes(next, "the next document");
    const Fifo idle(temp / "idle", Fifo::Held::ByNobody);
    const Fifo read_held(temp / "read-held", Fifo::Held::ByAReader);
    const Fifo write_held(temp / "write-held", Fifo::Held::ByAWriter);

    struct Row {
        std::string what;
        std::function<std::string()> call;
        Matcher<std::string> answer;
    };
    const Row rows[] = {
        // Reads: only a regular file is read.
        {"read a FIFO nobody holds", [&] { return answer_of(read_whole_file(idle.path())); }, Eq(not_a_file)},
        {"read a FIFO a reader holds", [&] { return answer_of(read_whole_file(read_held.path())); }, Eq(not_a_file)},
        {"read a FIFO a writer holds", [&] { return answer_of(read_whole_file(write_held.path())); }, Eq(not_a_file)},
        {"read /dev/zero", [] { return answer_of(read_whole_file("/dev/zero")); }, Eq(not_a_file)},
        {"read /dev/null", [] { return answer_of(read_whole_file("/dev/null")); }, Eq(not_a_file)},
        {"read /dev/full", [] { return answer_of(read_whole_file("/dev/full")); }, Eq(not_a_file)},
        {"read a folder", [&] { return answer_of(read_whole_file(temp.path())); }, Eq("Is a directory (os error 21)")},
        {"read /proc/self/status", [] { return answer_of(read_whole_file("/proc/self/status")); },
         AllOf(StartsWith("read: Name:\t"), HasSubstr("\nnonvoluntary_ctxt_switches:\t"), EndsWith("\n"))},
        {"read /proc/self/mem", [] { return answer_of(read_whole_file("/proc/self/mem")); },
         Eq("Input/output error (os error 5)")},
    };
    for (const Row& row : rows) {
        const auto answers = answered_in_child(row.call, next);
        if (!answers) {
            ADD_FAILURE() << row.what << ": no answer within " << answer_limit.count() << " s";
            continue;
        }
        EXPECT_THAT(answers->call, row.answer) << row.what;
        EXPECT_EQ(answers->next, "read: the next document") << row.what << ": the next call";
    }
}

}  // namespace
}  // namespace scribane::os
