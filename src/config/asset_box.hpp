#pragma once
// The page files that the shell would serve itself, and the box that holds them.
//
// The table refers only to constant data of the program, so it owns nothing. Its maps are
// perfect-hash maps: a hashing key, a displacement list and an entry list. A key is found at
//   entries[(d1 * f1 + d2 + f2) % entries.size()], (d1, d2) = displacements[g % displacements.size()]
// where (g, f1, f2) = perfect_hash(key, hashing key).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace scribane::config {

struct PerfectHashes {
    std::uint32_t g;
    std::uint32_t f1;
    std::uint32_t f2;
};

[[nodiscard]] PerfectHashes perfect_hash(std::string_view key, std::uint64_t hashing_key) noexcept;

template <typename Value>
struct PerfectHashMap {
    struct Entry {
        std::string_view key;
        Value value;
    };
    std::uint64_t hashing_key = 0;
    std::span<const std::pair<std::uint32_t, std::uint32_t>> displacements;
    std::span<const Entry> entries;

    [[nodiscard]] const Entry* find(std::string_view key) const noexcept {
        if (entries.empty() || displacements.empty()) return nullptr;
        const PerfectHashes h = perfect_hash(key, hashing_key);
        const auto& [d1, d2] = displacements[h.g % displacements.size()];
        const std::uint64_t mixed = std::uint64_t{d1} * h.f1 + d2 + h.f2;
        const Entry& entry = entries[static_cast<std::size_t>(mixed % entries.size())];
        return entry.key == key ? &entry : nullptr;
    }
};

// One hash that a content security policy may list.
struct CspHash {
    enum class Kind { Script, Style };
    Kind kind;
    std::string_view value;  // e.g. "'sha256-…'"
};

struct AssetTable {
    PerfectHashMap<std::span<const std::uint8_t>> assets;  // path -> Brotli data
    std::span<const CspHash> global_hashes;
    PerfectHashMap<std::span<const CspHash>> page_hashes;   // page path -> its own hashes
};

// The table as start-up builds it: both maps and the hash list empty, one fixed hashing key.
[[nodiscard]] AssetTable empty_asset_table() noexcept;

// Yields every asset: its path and its stored (compressed) bytes, in stored order.
class AssetListing {
public:
    explicit AssetListing(std::span<const PerfectHashMap<std::span<const std::uint8_t>>::Entry> entries) noexcept
        : entries_(entries) {}
    [[nodiscard]] std::optional<std::pair<std::string_view, std::span<const std::uint8_t>>> next() noexcept;

private:
    std::span<const PerfectHashMap<std::span<const std::uint8_t>>::Entry> entries_;
    std::size_t at_ = 0;
};

// Yields the global hashes, then the page's own.
class CspHashListing {
public:
    CspHashListing(std::span<const CspHash> global, std::span<const CspHash> page) noexcept
        : global_(global), page_(page) {}
    [[nodiscard]] std::optional<CspHash> next() noexcept;

private:
    std::span<const CspHash> global_;
    std::span<const CspHash> page_;
    std::size_t at_ = 0;
};

// The operations the shell uses on its assets, in slot order.
class Assets {
public:
    virtual ~Assets() = default;
    virtual void setup_notice() = 0;
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> get(std::string_view path) const = 0;
    [[nodiscard]] virtual std::unique_ptr<AssetListing> listing() const = 0;
    [[nodiscard]] virtual std::unique_ptr<CspHashListing> csp_hashes(std::string_view page_path) const = 0;
};

// The asset table in a heap block, behind the operations above.
using AssetBox = std::unique_ptr<Assets>;
[[nodiscard]] AssetBox box_assets(AssetTable table);

// Decompresses Brotli data (RFC 7932); nothing when the data do not decompress.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> decompress_brotli(std::span<const std::uint8_t> stored);

}  // namespace scribane::config
