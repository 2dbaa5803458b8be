// The file layer on what is not a regular file: pipes, devices, a folder, files under /proc.
// Each call must answer at once with its text, and the next call must be served. Every call runs
// in a child process, so that a regression (an open that waits for another program, a read that
// never ends) fails the test instead of hanging it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
#include "os/posix/file_calls.hpp"
#include "fixtures/temp_folder.hpp"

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
std::string answer_of(const FileStatus& status) { return status ? "written" : system_error_text(status.error()); }

// What is at `path` after a save: a save must never put a new file in a pipe's or device's place.
std::string kind_of(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return "nothing";
    }
    if (S_ISFIFO(info.st_mode)) {
        return "fifo";
    }
    if (S_ISCHR(info.st_mode)) {
        return "character device";
    }
    return S_ISREG(info.st_mode) ? "regular file" : S_ISDIR(info.st_mode) ? "folder" : "other";
}

std::string save(const std::string& path, std::string_view bytes) {
    const std::string answer = answer_of(write_whole_file(path, bytes));
    return answer + ", " + kind_of(path);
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
    if (child < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return std::nullopt;
    }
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
        const int polled = left.count() > 0 ? ::poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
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

// A device node of our own for the saves, so that a save that wrongly renamed over it could not
// replace one in /dev; the system's own where none can be made or opened here (not root, a
// folder on a nodev mount).
std::string device_node(const TempFolder& temp, const char* name, unsigned minor) {
    const std::string own = temp / name;
    if (::mknod(own.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0) {
        const int fd = ::open(own.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return own;
        }
        ::unlink(own.c_str());
    }
    return std::string("/dev/") + name;
}

// The save's check finds no file at `path`, then its temporary file is refused, and meanwhile
// a FIFO has taken the name: the rewrite in place meets the FIFO. With `reader`, a reader that
// never reads holds it open.
std::string save_onto_a_late_fifo(const std::string& path, std::string_view bytes, bool reader) {
    auto calls = posix::real_file_calls();
    calls.open_new = [path, reader](const char*, int, mode_t) {
        (void)::mkfifo(path.c_str(), 0600);
        if (reader) {
            (void)::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // held until the child ends
        }
        errno = EACCES;
        return -1;
    };
    const posix::ScopedFileCalls late(calls);
    return save(path, bytes);
}

TEST(SpecialPaths, AnswerAtOnceAndLeaveTheNextCallServed) {
    TempFolder temp;
    const std::string next = temp / "next.md";
    write_bytes(next, "the next document");
    const Fifo idle(temp / "idle", Fifo::Held::ByNobody);
    const Fifo read_held(temp / "read-held", Fifo::Held::ByAReader);
    const Fifo write_held(temp / "write-held", Fifo::Held::ByAWriter);
    const Fifo save_idle(temp / "save-idle", Fifo::Held::ByNobody);
    const Fifo save_read_held(temp / "save-read-held", Fifo::Held::ByAReader);
    const Fifo save_read_held_big(temp / "save-read-held-big", Fifo::Held::ByAReader);
    const Fifo save_write_held(temp / "save-write-held", Fifo::Held::ByAWriter);
    const std::string null_device = device_node(temp, "null", 3);
    const std::string zero_device = device_node(temp, "zero", 5);
    const std::string full_device = device_node(temp, "full", 7);
    const std::string more_than_a_pipe_holds(1 << 20, 'p');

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
        // Saves: a pipe or a device is written in place and stays what it was.
        {"save onto a FIFO nobody holds", [&] { return save(save_idle.path(), "x"); },
         Eq("No such device or address (os error 6), fifo")},
        {"save onto a FIFO a reader holds", [&] { return save(save_read_held.path(), "x"); }, Eq("written, fifo")},
        {"save more than a pipe holds onto a FIFO a reader holds",
         [&] { return save(save_read_held_big.path(), more_than_a_pipe_holds); },
         Eq("Resource temporarily unavailable (os error 11), fifo")},
        {"save onto a FIFO a writer holds", [&] { return save(save_write_held.path(), "x"); },
         Eq("No such device or address (os error 6), fifo")},
        {"save onto a null device", [&] { return save(null_device, "x"); }, Eq("written, character device")},
        {"save onto a zero device", [&] { return save(zero_device, "x"); }, Eq("written, character device")},
        {"save onto a full device", [&] { return save(full_device, "x"); },
         Eq("No space left on device (os error 28), character device")},
        {"save onto a folder", [&] { return save(temp.path(), "x"); }, Eq("Is a directory (os error 21), folder")},
        {"save onto a FIFO that took the name of a new document meanwhile",
         [&] { return save_onto_a_late_fifo(temp / "late.md", "x", false); },
         Eq("No such device or address (os error 6), fifo")},
        {"save more than a pipe holds onto a FIFO, held by a reader, that took the name meanwhile",
         [&] { return save_onto_a_late_fifo(temp / "late-held.md", more_than_a_pipe_holds, true); },
         Eq("Resource temporarily unavailable (os error 11), fifo")},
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
