#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace scribane::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "scribane-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::string& path() const noexcept { return path_; }
    [[nodiscard]] std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names in a folder other than the given ones (left-over temporary files show up here).
inline std::size_t entry_count(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

// A mount for the test's lifetime; needs root (CI runs as root).
class ScopedMount {
public:
    ScopedMount(const char* source, const std::string& at, const char* type, unsigned long flags, const char* options)
        : at_(at) {
        mounted_ = ::mount(source, at.c_str(), type, flags, options) == 0;
    }
    ~ScopedMount() {
        if (mounted_) {
            (void)::umount2(at_.c_str(), MNT_DETACH);
        }
    }
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    [[nodiscard]] bool mounted() const noexcept { return mounted_; }

protected:
    std::string at_;
    bool mounted_ = false;
};

// A tmpfs mounted on a folder.
class TmpfsMount : public ScopedMount {
public:
    TmpfsMount(const std::string& at, const std::string& options) : ScopedMount("tmpfs", at, "tmpfs", 0, options.c_str()) {}
    [[nodiscard]] bool remount_read_only() {
        return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
};

// A file or folder mounted over another one, as containers and sandboxes do.
class BindMount : public ScopedMount {
public:
    BindMount(const std::string& source, const std::string& at) : ScopedMount(source.c_str(), at, nullptr, MS_BIND, nullptr) {}
};

}  // namespace scribane::testing
