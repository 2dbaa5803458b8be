/*
 * Tests the POSIX file layer: path_parent, system_error_text, create_folder_tree, write_whole_file
 * and read_whole_file. A failure is turned into its message text, so each expectation compares a
 * string such as "... (os error N)". posix::ScopedFileCalls swaps the layer's system calls for as
 * long as it lives, which lets tests make the create, write, fsync or rename calls fail. Under
 * these faults a write must end in one of three ways: replaced through a temporary file and a
 * rename, rewritten in place, or refused with the former content kept. Several tests mount a
 * tmpfs, bind-mount a file or fork, and they skip where the environment does not allow it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "fixtures/temp_folder.hpp"
#include "os/files.hpp"
#include "os/posix/file_calls.hpp"

namespace scribane::os {
namespace {

using scribane::testing::entry_count;
using scribane::testing::read_bytes;
using scribane::testing::BindMount;
using scribane::testing::TempFolder;
using scribane::testing::TmpfsMount;
using scribane::testing::write_bytes;
namespace fs = std::filesystem;

// An empty string stands for success, so expected successes and expected failures share one
// comparison.
std::string error_text(const FileStatus& status) { return status ? "" : system_error_text(status.error()); }

TEST(PathParent, FollowsPosixPathRules) {
    struct Case {
        std::string_view path;
        std::optional<std::string_view> parent;
    };
    // Trailing and repeated slashes are dropped before the last component is cut: "/docs/" gives
    // "/", and "docs//a///b" gives "docs//a". A name without a slash gives "", while "", "/" and
    // "///" have no parent at all.
    const Case cases[] = {
        {"/docs/note.md", "/docs"}, {"/note.md", "/"},   {"docs/note.md", "docs"}, {"../note.md", ".."},
        {"note.md", ""},            {"/docs/", "/"},     {"docs//a///b", "docs//a"}, {"a/./b", "a"},
        {"./note.md", "."},         {"a/b/.", "a"},      {".", ""},                {"..", ""},
        {"a/..", "a"},              {"", std::nullopt},  {"/", std::nullopt},      {"///", std::nullopt},
        {"C:\\Docs\\note.md", ""},  // a backslash is an ordinary byte of a name here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path_parent(c.path), c.parent) << '"' << c.path << '"';
    }
}

TEST(SystemErrorText, IsTheMessageThenTheCode) {
    // A system code renders as its errno message followed by the code in parentheses; fixed texts
    // and out_of_memory carry no such suffix.
    EXPECT_EQ(system_error_text(ENOENT), "No such file or directory (os error 2)");
    EXPECT_EQ(system_error_text(FileError::fixed(write_zero_text)), "failed to write whole buffer");
    EXPECT_EQ(system_error_text(FileError::out_of_memory()), "out of memory");
}

TEST(CreateFolderTree, MakesMissingFoldersAndToleratesExistingOnes) {
    TempFolder temp;
    EXPECT_TRUE(create_folder_tree(temp / "a/b/c"));
    EXPECT_TRUE(fs::is_directory(temp / "a/b/c"));
    EXPECT_TRUE(create_folder_tree(temp / "a/b/c"));  // all there already
    // The empty path and the root are accepted as success.
    EXPECT_TRUE(create_folder_tree(""));
    EXPECT_TRUE(create_folder_tree("/"));
    fs::create_directory(temp / "real");
    fs::create_directory_symlink(temp / "real", temp / "link");
    // The link is followed, so the new folder appears inside the folder it points to.
    EXPECT_TRUE(create_folder_tree(temp / "link/x"));  // a link to a folder is a folder
    EXPECT_TRUE(fs::is_directory(temp / "real/x"));
}

TEST(CreateFolderTree, ReportsAFileInTheWay) {
    TempFolder temp;
    write_bytes(temp / "file", "x");
    // A file at the final name gives EEXIST, and a file in the middle of the path gives ENOTDIR.
    EXPECT_EQ(error_text(create_folder_tree(temp / "file")), "File exists (os error 17)");
    EXPECT_EQ(error_text(create_folder_tree(temp / "file/sub")), "Not a directory (os error 20)");
    // A NUL inside the path is refused with its own text, and nothing is created, not even the
    // folder named before the NUL.
    EXPECT_EQ(error_text(create_folder_tree(std::string(temp / "a") + '\0' + "/b")), nul_in_path_text);
    EXPECT_FALSE(fs::exists(temp / "a"));
}

TEST(WriteWholeFile, ReplacesTheWholeContentExactly) {
    TempFolder temp;
    const std::string path = temp / "note.md";
    write_bytes(path, std::string(1000, 'o'));
    // The 18 bytes are the 17 written characters plus the literal's terminating NUL, so the
    // embedded NUL and the trailing one are both written.
    const std::string text = std::string("line\r\nline\n\xC3\xA9\0end", 18);
    ASSERT_TRUE(write_whole_file(path, text));
    EXPECT_EQ(read_bytes(path), text);
    // An empty text must leave an existing file of zero length, not remove the file.
    ASSERT_TRUE(write_whole_file(path, ""));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(entry_count(temp.path()), 1u);  // no temporary file left behind
}

TEST(WriteWholeFile, KeepsModeLinksAndRefusals) {
    TempFolder temp;
    const std::string path = temp / "private.md";
    write_bytes(path, "old");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(write_whole_file(path, "new"));
    // The file's 0640 mode must survive the replacement, whichever way it was written.
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));

    // A symbolic link is written through and stays a link.
    fs::create_symlink("private.md", temp / "alias.md");
    // The link target is relative, so it resolves inside the temporary folder to private.md.
    ASSERT_TRUE(write_whole_file(temp / "alias.md", "through the link"));
    EXPECT_TRUE(fs::is_symlink(temp / "alias.md"));
    EXPECT_EQ(read_bytes(path), "through the link");

    // A second hard link sees the new content too: the file is rewritten in place.
    fs::create_hard_link(path, temp / "hard.md");
    ASSERT_TRUE(write_whole_file(path, "both names"));
    EXPECT_EQ(read_bytes(temp / "hard.md"), "both names");

    // A folder at the path.
    fs::create_directory(temp / "folder.md");
    EXPECT_EQ(error_text(write_whole_file(temp / "folder.md", "x")), "Is a directory (os error 21)");
    // A NUL in the name, a missing folder.
    EXPECT_EQ(error_text(write_whole_file(std::string(temp / "a") + '\0' + ".md", "x")), nul_in_path_text);
    EXPECT_EQ(error_text(write_whole_file(temp / "missing/note.md", "x")), "No such file or directory (os error 2)");
    // The empty path fails like a missing file, with ENOENT.
    EXPECT_EQ(error_text(write_whole_file("", "x")), "No such file or directory (os error 2)");
}

// Write calls that succeed for the first `budget` bytes, then fail with `code`.
posix::FileCalls failing_after(std::size_t budget, int code) {
    auto real = posix::real_file_calls();
    // The remaining budget lives in a shared_ptr, so every copy of the returned FileCalls draws on
    // one count.
    auto left = std::make_shared<std::size_t>(budget);
    real.write = [left, code](int fd, const void* data, std::size_t size) -> ssize_t {
        // Once the budget is spent, every further call fails; before that, calls are short writes
        // that the caller has to repeat.
        if (*left == 0) {
            errno = code;
            return -1;
        }
        // For example, with a budget of 5000 and a 20000-byte request, the first call writes 5000
        // bytes and the next one fails with the code.
        const std::size_t now = std::min(size, *left);
        *left -= now;
        return ::write(fd, data, now);
    };
    return real;
}

TEST(WriteWholeFile, AFailedWriteKeepsTheFormerDocument) {
    struct Case {
        const char* what;
        std::size_t budget;
        int code;
        const char* text;
    };
    // A budget of 0 fails on the very first write, and 5000 fails partway through the 20000-byte
    // text.
    const Case cases[] = {
        {"too large at the start", 0, EFBIG, "File too large (os error 27)"},
        {"I/O error midway", 5000, EIO, "Input/output error (os error 5)"},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        const std::string path = temp / "note.md";
        write_bytes(path, "the former document");
        const posix::ScopedFileCalls faults(failing_after(c.budget, c.code));
        EXPECT_EQ(error_text(write_whole_file(path, std::string(20000, 'n'))), c.text) << c.what;
        EXPECT_EQ(read_bytes(path), "the former document") << c.what;
        // A single entry means the partly written temporary file was removed.
        EXPECT_EQ(entry_count(temp.path()), 1u) << c.what;
    }
    // A write call that takes nothing.
    TempFolder temp;
    write_bytes(temp / "note.md", "kept");
    auto calls = posix::real_file_calls();
    // A write that reports 0 bytes makes no progress; the layer must report write_zero_text and
    // keep the document as it was.
    calls.write = [](int, const void*, std::size_t) -> ssize_t { return 0; };
    const posix::ScopedFileCalls faults(calls);
    EXPECT_EQ(error_text(write_whole_file(temp / "note.md", "new")), write_zero_text);
    EXPECT_EQ(read_bytes(temp / "note.md"), "kept");
}

[[nodiscard]] ino_t inode_of(const std::string& path) {
    struct stat info {};
    // A failed stat gives 0, which is only ever compared with another inode.
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The real calls, but `call` ("create" of the temporary file, its first "write", "fsync",
// "rename") fails with `code`.
posix::FileCalls failing_call(std::string_view call, int code) {
    auto calls = posix::real_file_calls();
    // It sets errno and returns -1, the failure convention of the POSIX calls it replaces.
    auto fail = [code] {
        errno = code;
        return -1;
    };
    if (call == "create") {
        calls.open_new = [fail](const char*, int, mode_t) { return fail(); };
    } else if (call == "write") {
        // Only the first write fails; std::exchange hands back true once, so any later writes, as
        // in a fallback rewrite, use the real call.
        auto first = std::make_shared<bool>(true);
        calls.write = [fail, first](int fd, const void* data, std::size_t size) -> ssize_t {
            return std::exchange(*first, false) ? fail() : ::write(fd, data, size);
        };
    } else if (call == "fsync") {
        calls.fsync = [fail](int) { return fail(); };
    } else {
        // Any name not matched above, "rename" included, replaces the rename call.
        calls.rename = [fail](const char*, const char*) { return fail(); };
    }
    return calls;
}

TEST(WriteWholeFile, ARefusedReplaceFallsBackToTheRewriteInPlaceWhereThatCanServe) {
    enum class Outcome { Renamed, InPlace, Refused };
    struct Case {
        const char* call;
        int code;
        Outcome outcome;
    };
    // Renamed means success with a new inode, InPlace means success with the same inode, and
    // Refused means the injected error comes back with the former text kept.
    const Case cases[] = {
        // A folder that takes no new entry, names taken, file systems without exclusive create.
        {"create", EACCES, Outcome::InPlace}, {"create", EPERM, Outcome::InPlace}, {"create", EEXIST, Outcome::InPlace},
        {"create", EINVAL, Outcome::InPlace}, {"create", ENOTSUP, Outcome::InPlace},
        {"create", ENAMETOOLONG, Outcome::InPlace}, {"create", EMLINK, Outcome::InPlace},
        {"create", ENOSPC, Outcome::InPlace}, {"create", EIO, Outcome::Refused},
        // No room for a second copy (there is room in place here); a failing device; too large.
        {"write", ENOSPC, Outcome::InPlace}, {"write", EDQUOT, Outcome::Refused}, {"write", EIO, Outcome::Refused},
        {"write", EFBIG, Outcome::Refused}, {"write", EINVAL, Outcome::Refused},
        // A file system that cannot flush still renames; a failing device does not.
        {"fsync", EINVAL, Outcome::Renamed}, {"fsync", ENOSPC, Outcome::InPlace}, {"fsync", EIO, Outcome::Refused},
        // A mount point, another mount, no rename on this file system, a sticky folder, ...
        {"rename", EBUSY, Outcome::InPlace}, {"rename", EXDEV, Outcome::InPlace}, {"rename", EINVAL, Outcome::InPlace},
        {"rename", ENOTSUP, Outcome::InPlace}, {"rename", EPERM, Outcome::InPlace}, {"rename", EACCES, Outcome::InPlace},
        {"rename", EMLINK, Outcome::InPlace}, {"rename", ENOSPC, Outcome::InPlace}, {"rename", ENOENT, Outcome::InPlace},
        {"rename", EIO, Outcome::Refused},
    };
    const std::string former = "the former document, longer than what replaces it";
    // The new text is 20000 bytes, so a rewrite in place has to grow the file well past its former
    // size.
    const std::string next(20000, 'n');
    for (const Case& c : cases) {
        const std::string what = std::string(c.call) + " fails with " + std::strerror(c.code);
        TempFolder temp;
        const std::string path = temp / "note.md";
        write_bytes(path, former);
        // The inode taken before the write is what tells a rename, which brings the temporary
        // file's inode, from a rewrite in place.
        const ino_t before = inode_of(path);
        FileStatus status = file_ok();
        {
            // The faults are confined to this block, so the checks below read the file with the
            // real calls.
            const posix::ScopedFileCalls faults(failing_call(c.call, c.code));
            status = write_whole_file(path, next);
        }
        if (c.outcome == Outcome::Refused) {
            // On refusal, the status carries the injected code unchanged.
            EXPECT_EQ(error_text(status), system_error_text(c.code)) << what;
            EXPECT_EQ(read_bytes(path), former) << what;
        } else {
            EXPECT_TRUE(status) << what << ": " << error_text(status);
            EXPECT_EQ(read_bytes(path), next) << what;
            EXPECT_EQ(inode_of(path) == before, c.outcome == Outcome::InPlace) << what;
        }
        // Every outcome, refusals included, must leave only note.md in the folder.
        EXPECT_EQ(entry_count(temp.path()), 1u) << what << ": a temporary file stayed";
    }
    // A brand-new document whose folder takes no temporary file is created in place.
    TempFolder temp;
    // The create fault outlives the assertions below, so the file has to be made without a
    // temporary file.
    const posix::ScopedFileCalls faults(failing_call("create", EACCES));
    ASSERT_TRUE(write_whole_file(temp / "fresh.md", "new"));
    EXPECT_EQ(read_bytes(temp / "fresh.md"), "new");
}

TEST(WriteWholeFile, ABindMountedFileIsRewrittenInPlace) {
    TempFolder temp;
    const std::string source = temp / "source.md";
    const std::string path = temp / "note.md";
    write_bytes(source, "the former document, longer than the new one");
    // A bind mount needs an existing file at the target, so an empty one is written first.
    write_bytes(path, "");
    const BindMount mount(source, path);
    if (!mount.mounted()) {
        GTEST_SKIP() << "cannot bind-mount a file here (needs root)";
    }
    ASSERT_TRUE(write_whole_file(path, "new text")) << "the rename over a mount point is refused with EBUSY";
    EXPECT_EQ(read_bytes(path), "new text");
    EXPECT_EQ(read_bytes(source), "new text");  // the mounted file itself, replaced whole
    // The two entries are source.md and note.md.
    EXPECT_EQ(entry_count(temp.path()), 2u);     // no temporary file beside it
}

TEST(WriteWholeFile, AFullDiskWritesInPlaceOnlyWhereTheDocumentFitsThere) {
    struct Case {
        const char* what;
        std::string former;
        std::string next;
        bool written;
    };
    // With a 64 KiB tmpfs, 256 KiB fits neither beside nor over the former text. A 40 KiB
    // replacement beside a 40 KiB file needs 80 KiB, which does not fit, but written over the file
    // it does.
    const Case cases[] = {
        {"room for neither copy", "the former document", std::string(256 * 1024, 'x'), false},
        {"room for the new document in place only", std::string(40 * 1024, 'o'), std::string(40 * 1024, 'n'), true},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        const TmpfsMount disk(temp.path(), "size=64k");
        if (!disk.mounted()) {
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        }
        const std::string path = temp / "note.md";
        write_bytes(path, c.former);
        const FileStatus status = write_whole_file(path, c.next);
        EXPECT_EQ(error_text(status), c.written ? "" : "No space left on device (os error 28)") << c.what;
        EXPECT_EQ(read_bytes(path), c.written ? c.next : c.former) << c.what;
        EXPECT_EQ(entry_count(temp.path()), 1u) << c.what;
    }
}

TEST(WriteWholeFile, AReadOnlyFolderRefusesAndKeepsTheDocument) {
    TempFolder temp;
    TmpfsMount disk(temp.path(), "size=64k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    }
    write_bytes(temp / "note.md", "the former document");
    ASSERT_TRUE(disk.remount_read_only());
    EXPECT_EQ(error_text(write_whole_file(temp / "note.md", "new")), "Read-only file system (os error 30)");
    // A read-only file system refuses both an existing file and a new one with EROFS, and no
    // in-place rewrite is attempted.
    EXPECT_EQ(error_text(write_whole_file(temp / "other.md", "new")), "Read-only file system (os error 30)");
    EXPECT_EQ(error_text(create_folder_tree(temp / "sub")), "Read-only file system (os error 30)");
    EXPECT_EQ(read_bytes(temp / "note.md"), "the former document");
}

TEST(WriteWholeFile, AFolderThatRefusesNewFilesIsWrittenInPlace) {
    if (::geteuid() == 0) {
        // Root ignores permission bits; drop to nobody in a child so the folder really refuses.
        TempFolder temp;
        ::chmod(temp.path().c_str(), 0777);
        const std::string path = temp / "note.md";
        write_bytes(path, "old");
        ::chmod(path.c_str(), 0666);
        ::chmod(temp.path().c_str(), 0555);
        const pid_t child = ::fork();
        if (child == 0) {
            // Exit code 3 marks "could not drop privileges" apart from a failed check, which exits
            // with 1, so the parent can skip the test instead of failing it.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                ::_exit(3);
            }
            // The child uses no test assertions; its result reaches the parent only through the
            // exit status.
            const bool written = static_cast<bool>(write_whole_file(path, "new text"));
            const bool refused = !write_whole_file(temp / "fresh.md", "x");
            ::_exit(written && refused ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 3) {
            GTEST_SKIP() << "cannot drop privileges here";
        }
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(read_bytes(path), "new text");
        // A rewrite in place keeps the 0666 mode.
        EXPECT_EQ(fs::status(path).permissions(), fs::perms(0666));
        return;
    }
    TempFolder temp;
    const std::string path = temp / "note.md";
    write_bytes(path, "old");
    ::chmod(temp.path().c_str(), 0555);
    EXPECT_TRUE(write_whole_file(path, "new text"));
    EXPECT_EQ(read_bytes(path), "new text");
    // The same folder refuses a new file, because a new file has no existing file to rewrite in
    // place.
    EXPECT_EQ(error_text(write_whole_file(temp / "fresh.md", "x")), "Permission denied (os error 13)");
}

TEST(ReadWholeFile, GivesTheBytesUnchanged) {
    TempFolder temp;
    // The texts are empty, with a byte-order mark, with mixed line ends, with an embedded NUL
    // (length 10 keeps it), and 100000 bytes long; each must come back byte for byte.
    const std::string texts[] = {"", "\xEF\xBB\xBFwith a byte-order mark", "crlf\r\nlf\nlone cr\rend",
                                 std::string("nul\0inside", 10), std::string(100000, 'z')};
    for (const std::string& text : texts) {
        write_bytes(temp / "t.md", text);
        auto read = read_whole_file(temp / "t.md");
        ASSERT_TRUE(read);
        EXPECT_EQ(read.value(), text);
    }
}

TEST(ReadWholeFile, RejectsWhatIsNotUtf8OrNotAFile) {
    TempFolder temp;
    // Each string breaks UTF-8 in its own way, and every one must be rejected with
    // invalid_utf8_text.
    const std::string bad[] = {std::string("\xFF\xFE" "a\0", 4), "caf\xE9", "cut \xE2\x82", "\xED\xA0\x80", "\xC0\xAF"};
    for (const std::string& bytes : bad) {
        write_bytes(temp / "bad.md", bytes);
        auto read = read_whole_file(temp / "bad.md");
        ASSERT_FALSE(read);
        EXPECT_EQ(system_error_text(read.error()), invalid_utf8_text);
    }
    auto text_of = [](const std::string& path) {
        auto read = read_whole_file(path);
        return read ? std::string("ok") : system_error_text(read.error());
    };
    EXPECT_EQ(text_of(temp / "missing.md"), "No such file or directory (os error 2)");
    EXPECT_EQ(text_of(temp / "missing/x.md"), "No such file or directory (os error 2)");
    // Reading a folder fails with EISDIR.
    EXPECT_EQ(text_of(temp.path()), "Is a directory (os error 21)");
    EXPECT_EQ(text_of(""), "No such file or directory (os error 2)");
    EXPECT_EQ(text_of(std::string(temp / "a") + '\0' + "b"), nul_in_path_text);
}

TEST(ReadWholeFile, ReadsPastTheSizeHint) {
    // A file under /proc reports the size 0; the read goes to its end anyway. Here the
    // environment of a child, large enough for the buffer to grow several times.
    std::string variable = "BIG=" + std::string(70000, 'g');
    int exec_done[2];
    // The write end is close-on-exec, so it is closed once execve succeeds, and the parent's read
    // then returns end of file.
    ASSERT_EQ(::pipe2(exec_done, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        char* const argv[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
        // BIG is the child's only environment variable, so environ holds exactly that string and
        // its NUL.
        char* const envp[] = {variable.data(), nullptr};
        ::execve("/bin/sleep", argv, envp);
        ::_exit(127);
    }
    ::close(exec_done[1]);
    char ignored;
    (void)!::read(exec_done[0], &ignored, 1);  // the end of file: the exec closed the other end
    ::close(exec_done[0]);
    const std::string environment = "/proc/" + std::to_string(child) + "/environ";
    struct stat info {};
    ASSERT_EQ(::stat(environment.c_str(), &info), 0);
    // The file reports a size of 0, yet the whole environment must still be read.
    EXPECT_EQ(info.st_size, 0);
    auto read = read_whole_file(environment);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(read) << system_error_text(read.error());
    // Each environ entry ends in a NUL, which is why one is appended.
    EXPECT_EQ(read.value(), variable + '\0');
}

TEST(ReadWholeFile, ASizeBeyondMemoryIsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the process on an 8 TiB request instead of failing it";
#endif
    TempFolder temp;
    const std::string path = temp / "huge.md";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // 1 << 43 bytes is 8 TiB; ftruncate extends the file sparsely, so no disk space is used.
    const bool sparse = ::ftruncate(fd, off_t{1} << 43) == 0;  // 8 TiB, sparse
    ::close(fd);
    if (!sparse) {
        GTEST_SKIP() << "this file system cannot hold a sparse 8 TiB file";
    }
    auto read = read_whole_file(path);
    ASSERT_FALSE(read);
    // The file's reported size leads to a memory request that cannot be met, and that failure must
    // come back as out of memory.
    EXPECT_EQ(system_error_text(read.error()), "out of memory");
}

}  // namespace
}  // namespace scribane::os
