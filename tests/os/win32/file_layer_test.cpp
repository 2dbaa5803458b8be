// The Windows file layer against the real system calls (run under Wine in the cross build).

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "os/files.hpp"
#include "os/win32/file_calls.hpp"
#include "os/win32/unique_handle.hpp"

namespace scribane::os {
namespace {

// Converts UTF-8 to UTF-16 in two passes: the first call, given no buffer, returns the count of
// wide characters needed, and the second fills a string of exactly that size. The length is passed
// explicitly, so no terminator is counted and the result has no trailing nul. An empty input gives
// an empty string.
std::wstring widen(const std::string& utf8) {
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

// Mirror of widen for UTF-16 to UTF-8, with the same two-pass sizing and no trailing nul.
std::string narrow(const std::wstring& wide) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// The text the page must see for a Windows error code, built here independently.
std::string expected_text(DWORD code) {
    // FormatMessageW looks up the system's text for `code` in the default language (id 0) and
    // returns its length in wide characters, or 0 on failure, which leaves an empty message here.
    wchar_t buffer[2048];
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                          buffer, 2048, nullptr);
    std::wstring message(buffer, length);
    // System messages usually end in a line break; trailing spaces, tabs and line ends are
    // stripped so the result has the form "<message> (os error <code>)".
    while (!message.empty() && std::wstring(L" \t\n\f\r").find(message.back()) != std::wstring::npos) {
        message.pop_back();
    }
    return narrow(message) + " (os error " + std::to_string(code) + ")";
}

// Every check builds the text through this one call, so all cases compare the same way.
std::string error_text(const FileError& error) { return system_error_text(error); }

// Gives each test a fresh folder under the temporary path. The folder's name comes from the test's
// name and the process id, so parallel runs and different tests do not collide. Whatever an
// earlier run left at that name is removed first.
class Win32Files : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        // GetTempPathW returns the number of characters written, or 0 on failure; its path ends in
        // a backslash, which is why the name is appended directly.
        ASSERT_GT(::GetTempPathW(MAX_PATH + 1, temp), 0u);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = narrow(temp) + "scribane-" + info->name() + "-" + std::to_string(::GetCurrentProcessId());
        // Clears what an earlier run with the same test name and process id may have left, so
        // CreateDirectoryW below does not fail on an existing folder.
        remove_tree(widen(root_));
        ASSERT_TRUE(::CreateDirectoryW(widen(root_).c_str(), nullptr));
    }
    void TearDown() override {
        ::SetCurrentDirectoryW(L"C:\\");
        remove_tree(widen(root_));
    }

    // Deletes recursively. It first resets the attributes, keeping only the directory bit, because
    // a read-only entry would make DeleteFileW or RemoveDirectoryW fail. Files are deleted, and
    // folders are emptied entry by entry, then removed. Failures are ignored, so anything held
    // open elsewhere stays.
    static void remove_tree(const std::wstring& path) {
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return;
        }
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL | (attributes & FILE_ATTRIBUTE_DIRECTORY));
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            ::DeleteFileW(path.c_str());
            return;
        }
        WIN32_FIND_DATAW found;
        const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                // The search lists "." and ".." as well; recursing into them would climb out of
                // the tree.
                if (name != L"." && name != L"..") {
                    remove_tree(path + L"\\" + name);
                }
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
        ::RemoveDirectoryW(path.c_str());
    }

    // Joins with a backslash; `relative` may itself hold backslashes, as in R"(A\B\C\note.md)".
    [[nodiscard]] std::string at(const std::string& relative) const { return root_ + "\\" + relative; }

    // Writes test data straight through CreateFileW and WriteFile, not through the file layer
    // under test. CREATE_ALWAYS truncates an existing file, and share mode 0 locks the file until
    // the handle closes at the end of scope. An ASSERT failure here returns only from this helper.
    static void put(const std::string& path, const std::string& bytes) {
        const win32::UniqueHandle file(::CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file.valid()) << path;
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    }

    // Reads through the file layer under test and records a failure with its error text; on
    // failure it returns an empty string, so the caller's comparison fails too.
    static std::string get(const std::string& path) {
        auto read = read_whole_file(path);
        EXPECT_TRUE(read.ok()) << path << ": " << (read.ok() ? "" : error_text(read.error()));
        return read.ok() ? read.value() : std::string();
    }

    // Any attributes at all count, so a folder exists too.
    static bool exists(const std::string& path) { return ::GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

    // Counts the names directly in root_, without recursing and skipping "." and "..". The tests
    // use it to see that a save left no temporary file beside its target.
    [[nodiscard]] int entries_in_root() const {
        int count = 0;
        WIN32_FIND_DATAW found;
        const HANDLE search = ::FindFirstFileW((widen(root_) + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                count += (name != L"." && name != L"..") ? 1 : 0;
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
        return count;
    }

    std::string root_;
};

// ---- error texts ----

TEST_F(Win32Files, ErrorTextsCarryTheSystemMessageAndTheCode) {
    put(at("file.md"), "x");
    struct Case {
        const char* what;
        FileError error;
        DWORD code;
    };
    // Each failing call runs as the array is built, and its error is taken at once; the expected
    // code is the raw Windows one, e.g. opening a folder as a file gives ERROR_ACCESS_DENIED, and
    // making a folder where a file has the name gives ERROR_ALREADY_EXISTS.
    const Case cases[] = {
        {"missing file", read_whole_file(at("missing.md")).error(), ERROR_FILE_NOT_FOUND},
        {"missing folder", read_whole_file(at(R"(nowhere\note.md)")).error(), ERROR_PATH_NOT_FOUND},
        {"folder read", read_whole_file(root_).error(), ERROR_ACCESS_DENIED},
        {"folder written", write_whole_file(root_, "x").error(), ERROR_ACCESS_DENIED},
        {"parent is a file", create_folder_tree(at("file.md")).error(), ERROR_ALREADY_EXISTS},
        {"folder below a file", create_folder_tree(at(R"(file.md\sub)")).error(), ERROR_ALREADY_EXISTS},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.kind(), FileError::Kind::System) << c.what;
        EXPECT_EQ(c.error.code(), static_cast<int>(c.code)) << c.what;
        EXPECT_EQ(error_text(c.error), expected_text(c.code)) << c.what;
    }
    // The message is the system's own, with its line end removed.
    const std::string text = system_error_text(ERROR_FILE_NOT_FOUND);
    // The final character before the code belongs to the system's message, so both forms are
    // accepted; the text must hold more than the suffix alone.
    EXPECT_TRUE(text.ends_with(". (os error 2)") || text.ends_with(" (os error 2)")) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_GT(text.size(), std::string(" (os error 2)").size());
}

TEST_F(Win32Files, AFileHeldWithoutReadSharingIsASharingViolation) {
    put(at("held.md"), "x");
    // Share mode 0 denies every other open, the file layer's read included, until `held` is
    // closed.
    const win32::UniqueHandle held(
        ::CreateFileW(widen(at("held.md")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    const auto read = read_whole_file(at("held.md"));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(error_text(read.error()), expected_text(ERROR_SHARING_VIOLATION));
}

TEST(Win32ErrorText, AnUnknownCodeGivesTheFormatMessageFallback) {
    // No system message exists for this code, so FormatMessageW fails and the text names
    // FormatMessageW's own error, followed by the usual code suffix.
    const std::string text = system_error_text(123456789);
    EXPECT_TRUE(text.starts_with("OS Error 123456789 (FormatMessageW() returned error ")) << text;
    EXPECT_TRUE(text.ends_with(") (os error 123456789)")) << text;
}

TEST_F(Win32Files, ANulInThePathFailsBeforeAnyCall) {
    // The explicit length keeps the embedded nul. As a wide C string, the path would end at the
    // nul and name the folder "a". That folder's absence, and the absence of "n" below, show that
    // the file layer refused the path before calling the system.
    const std::string nul_folder = at(std::string("a\0b", 3) + "\\c");
    const auto created = create_folder_tree(nul_folder);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(error_text(created.error()), nul_in_path_text);
    EXPECT_FALSE(exists(at("a")));

    const auto written = write_whole_file(at(std::string("n\0te.md", 7)), "x");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(error_text(written.error()), nul_in_path_text);
    EXPECT_FALSE(exists(at("n")));

    // Four bytes: "C:\" and a nul; nothing may appear in root_ either.
    const auto read = read_whole_file(std::string("C:\\\0", 4));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(error_text(read.error()), nul_in_path_text);
    EXPECT_EQ(entries_in_root(), 0);
}

// ---- paths ----

TEST_F(Win32Files, ForwardSlashesWorkLikeBackslashes) {
    // Every backslash of root_ becomes '/', the drive part included. The file written that way is
    // then read back under both spellings.
    std::string slashed = root_;
    for (char& c : slashed) {
        c = c == '\\' ? '/' : c;
    }
    ASSERT_TRUE(create_folder_tree(slashed + "/Docs/deep").ok());
    ASSERT_TRUE(write_whole_file(slashed + "/Docs/deep/note.md", "slashes").ok());
    EXPECT_EQ(get(at(R"(Docs\deep\note.md)")), "slashes");
    EXPECT_EQ(get(slashed + "/Docs/deep/note.md"), "slashes");
}

TEST_F(Win32Files, ABareNameIsUnderTheCurrentFolder) {
    ASSERT_TRUE(::SetCurrentDirectoryW(widen(root_).c_str()));
    // A bare name has an empty parent rather than none: value() must not throw, and its size is 0.
    ASSERT_FALSE(path_parent("note.md").value().size());
    ASSERT_TRUE(write_whole_file("note.md", "here").ok());
    EXPECT_EQ(get(at("note.md")), "here");
    EXPECT_EQ(get("note.md"), "here");
    ASSERT_TRUE(create_folder_tree("sub").ok());
    // sub\..\sub\n.md resolves to sub\n.md, relative to the current folder set above.
    ASSERT_TRUE(write_whole_file(R"(sub\..\sub\n.md)", "dots").ok());
    EXPECT_EQ(get(at(R"(sub\n.md)")), "dots");
}

TEST_F(Win32Files, ALongAbsolutePathGoesThroughTheExtendedForm) {
    std::string folder = root_;
    // Each segment adds 37 characters, and the loop stops once the folder passes 290, so the full
    // path exceeds 300 characters, well past MAX_PATH (260).
    while (folder.size() < 290) {
        folder += "\\abcdefghijklmnopqrstuvwxyz0123456789";
    }
    const std::string path = folder + "\\note.md";
    ASSERT_GT(path.size(), 300u);
    const auto parent = path_parent(path);
    ASSERT_TRUE(parent.has_value());
    ASSERT_TRUE(create_folder_tree(*parent).ok());
    ASSERT_TRUE(write_whole_file(path, "long way").ok());
    EXPECT_EQ(get(path), "long way");
    EXPECT_NE(::GetFileAttributesW((L"\\\\?\\" + widen(path)).c_str()), INVALID_FILE_ATTRIBUTES);
    // Rewriting an existing file at such a path works the same way.
    ASSERT_TRUE(write_whole_file(path, "again").ok());
    EXPECT_EQ(get(path), "again");
}

TEST_F(Win32Files, MissingFoldersAreMadeFromTheTopDown) {
    ASSERT_TRUE(::CreateDirectoryW(widen(at("A")).c_str(), nullptr));
    const std::string path = at(R"(A\B\C\note.md)");
    // Only A exists beforehand, so B must be made before C: a folder cannot be created before its
    // parent.
    ASSERT_TRUE(create_folder_tree(*path_parent(path)).ok());
    EXPECT_TRUE(exists(at(R"(A\B)")));
    EXPECT_TRUE(exists(at(R"(A\B\C)")));
    ASSERT_TRUE(write_whole_file(path, "deep").ok());
    EXPECT_EQ(get(path), "deep");
    // Existing folders (and a root) are no error.
    EXPECT_TRUE(create_folder_tree(at(R"(A\B\C)")).ok());
    // A drive root can never be created and must count as already present.
    EXPECT_TRUE(create_folder_tree("C:\\").ok());
}

// ---- saves ----

TEST_F(Win32Files, ASaveReplacesAnExistingLongerFileWhole) {
    put(at("note.md"), std::string(10000, 'o'));
    // The 10000-byte file becomes 13 bytes and must end there; without truncation, the old tail
    // would remain after them.
    ASSERT_TRUE(write_whole_file(at("note.md"), "short\r\nlines\n").ok());
    EXPECT_EQ(get(at("note.md")), "short\r\nlines\n");
    // Six bytes: a, a nul, b and the three bytes of a UTF-8 byte-order mark; the read must neither
    // strip the mark nor stop at the nul.
    const std::string with_nul("a\0b\xEF\xBB\xBFz", 6);
    ASSERT_TRUE(write_whole_file(at("note.md"), with_nul).ok());
    EXPECT_EQ(get(at("note.md")), with_nul);
    EXPECT_EQ(entries_in_root(), 1);  // no file left over beside it
}

TEST_F(Win32Files, ASaveCreatesAMissingFileAndAnEmptyOne) {
    ASSERT_TRUE(write_whole_file(at("new.md"), "fresh").ok());
    EXPECT_EQ(get(at("new.md")), "fresh");
    ASSERT_TRUE(write_whole_file(at("empty.md"), "").ok());
    EXPECT_TRUE(exists(at("empty.md")));
    EXPECT_EQ(get(at("empty.md")), "");
    // An existing file saved with nothing must be truncated to zero bytes, not left as it was.
    ASSERT_TRUE(write_whole_file(at("new.md"), "").ok());
    EXPECT_EQ(get(at("new.md")), "");
    // Two names, new.md and empty.md, so no temporary file stayed.
    EXPECT_EQ(entries_in_root(), 2);
}

TEST_F(Win32Files, ASaveAtADriveRootOrNearTheLengthLimitStaysInItsFolder) {
    // At a drive's root the new file goes beside the target, not to drive C's current folder.
    ASSERT_TRUE(::SetCurrentDirectoryW(widen(root_).c_str()));
    // The process id keeps parallel runs apart. The target is saved twice so that both a new file
    // and an existing one are written at the drive's root.
    const std::string at_root = "C:\\scribane-root-" + std::to_string(::GetCurrentProcessId()) + ".md";
    ASSERT_TRUE(write_whole_file(at_root, "first").ok());
    ASSERT_TRUE(write_whole_file(at_root, "second").ok());
    EXPECT_EQ(get(at_root), "second");
    // With the current folder set to root_, nothing may land there.
    EXPECT_EQ(entries_in_root(), 0);
    ::DeleteFileW(widen(at_root).c_str());

    // A path short enough to stay as given, whose made-up neighbour would not be.
    std::string near_limit = root_ + "\\";
    // The number of 'n's is 246 minus the length of root_ plus "\" and minus 3 for ".md", so the
    // path is exactly 246 characters; e.g. a 40-character prefix gets 203 'n's.
    near_limit += std::string(246 - near_limit.size() - 3, 'n') + ".md";
    ASSERT_EQ(near_limit.size(), 246u);
    put(near_limit, "old");
    ASSERT_TRUE(write_whole_file(near_limit, "new").ok());
    EXPECT_EQ(get(near_limit), "new");
    EXPECT_EQ(entries_in_root(), 1);
}

TEST_F(Win32Files, AHiddenFileStaysHidden) {
    put(at("hidden.md"), "old content");
    // This attribute replaces all others; after the save it must still be set, whichever way the
    // file layer wrote.
    ASSERT_TRUE(::SetFileAttributesW(widen(at("hidden.md")).c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(write_whole_file(at("hidden.md"), "new").ok());
    EXPECT_EQ(get(at("hidden.md")), "new");
    const DWORD attributes = ::GetFileAttributesW(widen(at("hidden.md")).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(Win32Files, AReadOnlyFileIsRefusedAndUnchanged) {
    put(at("locked.md"), "keep me");
    ASSERT_TRUE(::SetFileAttributesW(widen(at("locked.md")).c_str(), FILE_ATTRIBUTE_READONLY));
    // A read-only file makes any open for writing fail with ERROR_ACCESS_DENIED; the save must
    // report that code and leave both the content and the folder as they were.
    const auto written = write_whole_file(at("locked.md"), "lost?");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(error_text(written.error()), expected_text(ERROR_ACCESS_DENIED));
    EXPECT_EQ(get(at("locked.md")), "keep me");
    EXPECT_EQ(entries_in_root(), 1);
}

// The real calls with `call` ("create" of the temporary file, its first "write", "flush",
// "replace", "move") failing with `code`.
win32::FileCalls failing_call(std::string_view call, DWORD code) {
    // Starts from the real calls and swaps one entry; any name other than "create", "write",
    // "flush" or "replace" swaps `move`.
    auto calls = win32::real_file_calls();
    if (call == "create") {
        calls.create_new = [code](const wchar_t*, DWORD, DWORD, DWORD, DWORD) {
            ::SetLastError(code);
            return INVALID_HANDLE_VALUE;
        };
    } else if (call == "write") {
        // The lambda is not mutable, so a plain captured bool could not be changed; the shared
        // flag lets only the first write fail, while every later write goes to WriteFile.
        calls.write = [code, first = std::make_shared<bool>(true)](HANDLE file, const void* data, DWORD size, DWORD* written) {
            if (std::exchange(*first, false)) {
                ::SetLastError(code);
                return FALSE;
            }
            return ::WriteFile(file, data, size, written, nullptr);
        };
    } else if (call == "flush") {
        calls.flush = [code](HANDLE) {
            ::SetLastError(code);
            return FALSE;
        };
    } else {
        auto fail = [code](const wchar_t*, const wchar_t*) {
            ::SetLastError(code);
            return FALSE;
        };
        (call == "replace" ? calls.replace : calls.move) = fail;
    }
    return calls;
}

TEST_F(Win32Files, AFailedWriteKeepsTheFormerContent) {
    put(at("note.md"), "former document");
    struct Fault {
        const char* what;
        win32::FileCalls calls;
        std::string text;
    };
    auto stops_after_three_bytes = win32::real_file_calls();
    // The first write longer than 3 bytes reports 3 written; every later call fails with
    // ERROR_IO_DEVICE, so the save stops partway.
    stops_after_three_bytes.write = [first = std::make_shared<bool>(true)](HANDLE, const void*, DWORD size, DWORD* written) {
        if (*first && size > 3) {
            *first = false;
            *written = 3;
            return TRUE;
        }
        ::SetLastError(ERROR_IO_DEVICE);
        return FALSE;
    };
    auto accepts_nothing = win32::real_file_calls();
    // Reports success with zero bytes written. A loop that kept retrying would never end, so the
    // save must stop with write_zero_text.
    accepts_nothing.write = [](HANDLE, const void*, DWORD, DWORD* written) {
        *written = 0;
        return TRUE;
    };
    Fault faults[] = {
        {"device error after some bytes", stops_after_three_bytes, expected_text(ERROR_IO_DEVICE)},
        {"write accepts nothing", accepts_nothing, std::string(write_zero_text)},
        {"flush fails", failing_call("flush", ERROR_IO_DEVICE), expected_text(ERROR_IO_DEVICE)},
    };
    for (auto& fault : faults) {
        // The swapped calls last until the end of each iteration; get() below reads with them in
        // place.
        const win32::ScopedFileCalls scoped(fault.calls);
        const auto written = write_whole_file(at("note.md"), "the new document, longer than the old");
        ASSERT_FALSE(written.ok()) << fault.what;
        EXPECT_EQ(error_text(written.error()), fault.text) << fault.what;
        // Whatever stage failed, the old file must be whole and no partial copy may remain beside
        // it.
        EXPECT_EQ(get(at("note.md")), "former document") << fault.what;
        EXPECT_EQ(entries_in_root(), 1) << fault.what;
    }
}

TEST_F(Win32Files, ARefusedReplaceFallsBackToTheRewriteInPlaceWhereThatCanServe) {
    // Switched means the temporary file took the target's place, so the file id is new. InPlace
    // means the target itself was rewritten, so the id stays. Refused means the error came back
    // and the old content stayed.
    enum class Outcome { Switched, InPlace, Refused };
    struct Case {
        const char* call;
        DWORD code;
        Outcome outcome;
    };
    const Case cases[] = {
        // A folder that takes no new entry, names taken, too long a made-up name, no room.
        {"create", ERROR_ACCESS_DENIED, Outcome::InPlace}, {"create", ERROR_FILE_EXISTS, Outcome::InPlace},
        {"create", ERROR_FILENAME_EXCED_RANGE, Outcome::InPlace}, {"create", ERROR_INVALID_PARAMETER, Outcome::InPlace},
        {"create", ERROR_DISK_FULL, Outcome::InPlace}, {"create", ERROR_IO_DEVICE, Outcome::Refused},
        // No room for a second copy (there is room in place here); a failing device.
        {"write", ERROR_DISK_FULL, Outcome::InPlace}, {"write", ERROR_HANDLE_DISK_FULL, Outcome::InPlace},
        {"write", ERROR_IO_DEVICE, Outcome::Refused}, {"write", ERROR_INVALID_PARAMETER, Outcome::Refused},
        // A file system that cannot flush still takes the switch.
        {"flush", ERROR_INVALID_FUNCTION, Outcome::Switched}, {"flush", ERROR_DISK_FULL, Outcome::InPlace},
        // Held without delete sharing, not removable, mapped, another device, no ReplaceFileW.
        {"replace", ERROR_UNABLE_TO_MOVE_REPLACEMENT, Outcome::InPlace},
        {"replace", ERROR_UNABLE_TO_REMOVE_REPLACED, Outcome::InPlace},
        {"replace", ERROR_SHARING_VIOLATION, Outcome::InPlace}, {"replace", ERROR_ACCESS_DENIED, Outcome::InPlace},
        {"replace", ERROR_USER_MAPPED_FILE, Outcome::InPlace}, {"replace", ERROR_NOT_SAME_DEVICE, Outcome::InPlace},
        {"replace", ERROR_INVALID_FUNCTION, Outcome::InPlace}, {"replace", ERROR_NOT_SUPPORTED, Outcome::InPlace},
        {"replace", ERROR_DISK_FULL, Outcome::InPlace}, {"replace", ERROR_IO_DEVICE, Outcome::Refused},
    };
    // Longer than the former content, so a rewrite in place that did not extend the file would
    // show.
    const std::string next = "the new document, longer than the former one";
    for (const Case& c : cases) {
        const std::string what = std::string(c.call) + " fails with " + std::to_string(c.code);
        put(at("note.md"), "former document");
        // The file's identity: kept by the rewrite in place, new after the switch.
        auto file_id = [this] {
            // Access 0 with full sharing reads metadata without clashing with any share mode; the
            // high and low halves of the index form a 64-bit id of the file within its volume.
            const win32::UniqueHandle file(::CreateFileW(widen(at("note.md")).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                         nullptr, OPEN_EXISTING, 0, nullptr));
            BY_HANDLE_FILE_INFORMATION info{};
            (void)::GetFileInformationByHandle(file.get(), &info);
            return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        };
        const std::uint64_t before = file_id();
        // A placeholder success. It is overwritten inside the block, and the block ends the
        // swapped calls before the checks read the file.
        FileStatus written = file_ok();
        {
            const win32::ScopedFileCalls scoped(failing_call(c.call, c.code));
            written = write_whole_file(at("note.md"), next);
        }
        if (c.outcome == Outcome::Refused) {
            ASSERT_FALSE(written.ok()) << what;
            EXPECT_EQ(error_text(written.error()), expected_text(c.code)) << what;
            EXPECT_EQ(get(at("note.md")), "former document") << what;
        } else {
            EXPECT_TRUE(written.ok()) << what << ": " << (written.ok() ? "" : error_text(written.error()));
            EXPECT_EQ(get(at("note.md")), next) << what;
            // The id stays the same exactly when the expected outcome is InPlace.
            EXPECT_EQ(file_id() == before, c.outcome == Outcome::InPlace) << what;
        }
        EXPECT_EQ(entries_in_root(), 1) << what << ": a temporary file stayed";
    }
    // A brand-new document that cannot be moved into place is created in place.
    for (const DWORD code : {static_cast<DWORD>(ERROR_ACCESS_DENIED), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE)}) {
        // For a file that did not exist yet, the move of the temporary file onto the name fails;
        // with either code, fresh.md must still appear with the new content.
        const win32::ScopedFileCalls scoped(failing_call("move", code));
        ASSERT_TRUE(write_whole_file(at("fresh.md"), "new").ok()) << code;
        EXPECT_EQ(get(at("fresh.md")), "new");
        ::DeleteFileW(widen(at("fresh.md")).c_str());
    }
}

TEST_F(Win32Files, AFileWithSeveralNamesIsRewrittenInPlace) {
    put(at("one.md"), "shared before");
    // Without hard links the test skips. Both names share one file, so replacing one.md with a new
    // file would leave two.md with the old text.
    if (!::CreateHardLinkW(widen(at("two.md")).c_str(), widen(at("one.md")).c_str(), nullptr)) {
        GTEST_SKIP() << "no hard links here";
    }
    ASSERT_TRUE(write_whole_file(at("one.md"), "shared after").ok());
    EXPECT_EQ(get(at("one.md")), "shared after");
    EXPECT_EQ(get(at("two.md")), "shared after");
}

// ---- reads ----

TEST_F(Win32Files, AReadGivesTheBytesUnchangedOrRefusesInvalidUtf8) {
    // Bytes kept exactly: empty, a byte-order mark, mixed line ends, and 8 bytes with an embedded
    // nul.
    const std::string kept[] = {"", "\xEF\xBB\xBFwith BOM", "cr lf\r\nlf\nlone cr\r", std::string("nul\0byte", 8)};
    for (const auto& bytes : kept) {
        put(at("in.md"), bytes);
        EXPECT_EQ(get(at("in.md")), bytes);
    }
    // Each of these must be refused as a whole with invalid_utf8_text, never read with
    // replacements.
    const std::string refused[] = {"\xFF\xFEu\0", "caf\xE9", "cut \xE2\x82", "\xED\xA0\x80", "\xC0\xAF"};
    for (const auto& bytes : refused) {
        put(at("in.md"), bytes);
        const auto read = read_whole_file(at("in.md"));
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(error_text(read.error()), invalid_utf8_text);
    }
}

TEST_F(Win32Files, ALargeFileIsReadWhole) {
    // 3 MiB plus 17 bytes, with a newline every 4099 bytes, so a read that lost or reordered a
    // chunk, or dropped a final partial one, would differ.
    std::string big(3 * 1024 * 1024 + 17, 'x');
    for (std::size_t i = 0; i < big.size(); i += 4099) {
        big[i] = '\n';
    }
    put(at("big.md"), big);
    EXPECT_EQ(get(at("big.md")), big);
}

// A pipe or a device is never read: it may never end, or never answer. Each read runs on a
// thread of its own, and a read that does not answer in time has its pipe broken under it, so
// that a regression fails instead of hanging.
TEST_F(Win32Files, WhatIsNotADiskFileIsRefusedAtOnce) {
    // next.md is read after each case to check that the file layer still serves the next call.
    put(at("next.md"), "the next document");
    // The process id keeps the pipe names of parallel runs apart.
    const std::wstring pipe_name = LR"(\\.\pipe\scribane-)" + std::to_wstring(::GetCurrentProcessId());
    auto serve = [&](const std::wstring& name) {
        // One instance at most, 4096-byte buffers, blocking mode; the handle is the server end.
        return win32::UniqueHandle(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                                      1, 4096, 4096, 0, nullptr));
    };
    // A server that listens and never writes.
    win32::UniqueHandle listening = serve(pipe_name + L"-listening");
    ASSERT_TRUE(listening.valid());
    // A server whose one instance is taken by another client.
    win32::UniqueHandle busy = serve(pipe_name + L"-busy");
    ASSERT_TRUE(busy.valid());
    // This client takes the only instance, so any further client open fails with ERROR_PIPE_BUSY.
    const win32::UniqueHandle other_client(::CreateFileW((pipe_name + L"-busy").c_str(), GENERIC_READ, 0, nullptr,
                                                         OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(other_client.valid());

    struct Case {
        const char* what;
        std::string path;
        win32::UniqueHandle* server;  // broken when the read does not answer
        DWORD code;
    };
    // A listening pipe and NUL must be refused with ERROR_NOT_SUPPORTED, a pipe name nobody serves
    // does not exist, and a folder cannot be opened as a file.
    Case cases[] = {
        {"a pipe whose server listens", narrow(pipe_name) + "-listening", &listening, ERROR_NOT_SUPPORTED},
        {"a pipe whose instances are busy", narrow(pipe_name) + "-busy", &busy, ERROR_PIPE_BUSY},
        {"a pipe nobody serves", narrow(pipe_name) + "-nobody", nullptr, ERROR_FILE_NOT_FOUND},
        {"the null device", "NUL", nullptr, ERROR_NOT_SUPPORTED},
        {"a folder", root_, nullptr, ERROR_ACCESS_DENIED},
    };
    for (Case& c : cases) {
        // The read runs on its own thread; a future from std::async waits for that thread when
        // destroyed, so a read that hangs must be freed before the future is dropped.
        auto read = std::async(std::launch::async, [&c] { return read_whole_file(c.path); });
        if (read.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
            ADD_FAILURE() << c.what << ": no answer within 3 s";
            if (c.server != nullptr) {
                // Closing the server end breaks the pipe, so a read blocked on it returns and
                // get() below does not hang.
                c.server->reset();
            }
            (void)read.get();
            continue;
        }
        const auto answer = read.get();
        if (answer.ok()) {
            ADD_FAILURE() << c.what << " was read: \"" << answer.value() << '"';
            continue;
        }
        EXPECT_EQ(answer.error().code(), static_cast<int>(c.code)) << c.what;
        EXPECT_EQ(error_text(answer.error()), expected_text(c.code)) << c.what;
        // A refused pipe or device must leave the file layer able to read a regular file at once.
        EXPECT_EQ(get(at("next.md")), "the next document") << c.what << ": the next call";
    }
}

}  // namespace
}  // namespace scribane::os
