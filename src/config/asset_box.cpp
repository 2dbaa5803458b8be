/*
 * Implements lookup in the perfect-hash maps, the two listings, Brotli decoding and the embedded
 * asset box. EmbeddedAssets keeps the AssetTable by value, and since the table holds only spans of
 * constant data, the box owns no asset bytes. Lookups by path go through PerfectHashMap::find, and
 * get decompresses the stored bytes anew on every call. The listings walk their spans with a
 * cursor and yield nothing once exhausted.
 */
#include "config/asset_box.hpp"

#include <algorithm>
#include <array>

#include <brotli/decode.h>

namespace scribane::config {

PerfectHashes perfect_hash(std::string_view key, std::uint64_t hashing_key) noexcept {
    // FNV-1a over the key, seeded with the hashing key, then two finalising mixes.
    std::uint64_t h = 0xcbf29ce484222325ULL ^ hashing_key;
    // Bytes are read as unsigned char so that a key hashes alike whether plain char is signed or
    // not.
    for (const char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    auto mix = [](std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    const std::uint64_t a = mix(h);
    const std::uint64_t b = mix(h + 0x9e3779b97f4a7c15ULL);
    // g is the high half of the first mix, f1 its low half and f2 the low half of the second. find
    // uses g to pick a displacement pair and f1 and f2 to place the entry.
    return PerfectHashes{static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(a),
                         static_cast<std::uint32_t>(b)};
}

AssetTable empty_asset_table() noexcept {
    // Both maps share the key. With no entries, find returns null before hashing, so every lookup
    // in this table misses.
    constexpr std::uint64_t fixed_key = 12913932095322966823ULL;
    AssetTable table;
    table.assets.hashing_key = fixed_key;
    table.page_hashes.hashing_key = fixed_key;
    return table;
}

std::optional<std::pair<std::string_view, std::span<const std::uint8_t>>> AssetListing::next() noexcept {
    if (at_ == entries_.size()) return std::nullopt;
    const auto& entry = entries_[at_++];
    return std::pair{entry.key, entry.value};
}

std::optional<CspHash> CspHashListing::next() noexcept {
    if (at_ < global_.size()) return global_[at_++];
    // at_ counts across both spans. With 2 global hashes and 1 page hash, at_ 0 and 1 yield the
    // globals, 2 yields page_[0], and from 3 on nothing is yielded.
    if (at_ < global_.size() + page_.size()) return page_[at_++ - global_.size()];
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> decompress_brotli(std::span<const std::uint8_t> stored) {
    constexpr std::size_t working_size = 4096;
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!decoder) return std::nullopt;

    std::vector<std::uint8_t> out;
    out.reserve(stored.size());
    std::array<std::uint8_t, working_size> in_buffer{};
    std::array<std::uint8_t, working_size> out_buffer{};
    std::size_t consumed = 0;  // of `stored`, copied into in_buffer so far
    std::size_t available_in = 0;
    const std::uint8_t* next_in = in_buffer.data();

    for (;;) {
        // The input is refilled only after the decoder has taken every byte of the previous chunk,
        // so a 10000-byte input is fed as 4096, 4096 and 1808 bytes.
        if (available_in == 0 && consumed < stored.size()) {
            const std::size_t chunk = std::min(working_size, stored.size() - consumed);
            std::copy_n(stored.begin() + static_cast<std::ptrdiff_t>(consumed), chunk, in_buffer.begin());
            consumed += chunk;
            available_in = chunk;
            next_in = in_buffer.data();
        }
        std::size_t available_out = working_size;
        std::uint8_t* next_out = out_buffer.data();
        const BrotliDecoderResult result =
            BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        // Whatever the call wrote is kept before the result is examined, since the next call
        // reuses out_buffer from its start.
        out.insert(out.end(), out_buffer.data(), next_out);
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                // Trailing bytes after the stream are not part of a well-formed asset.
                if (available_in != 0 || consumed != stored.size()) return std::nullopt;
                return out;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                break;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
                // The decoder wants more input while no stored bytes remain, so the stream has
                // been cut short.
                if (consumed == stored.size()) return std::nullopt;  // truncated
                break;
            case BROTLI_DECODER_RESULT_ERROR:
                return std::nullopt;
        }
    }
}

namespace {

// The program's own assets: the table that start-up handed over, in its heap block.
class EmbeddedAssets final : public Assets {
public:
    explicit EmbeddedAssets(AssetTable table) noexcept : table_(table) {}

    void setup_notice() override {}

    std::optional<std::vector<std::uint8_t>> get(std::string_view path) const override {
        const auto* entry = table_.assets.find(path);
        if (entry == nullptr) return std::nullopt;
        // An unknown path and stored bytes that fail to decompress both give nothing, so callers
        // cannot tell the two apart.
        return decompress_brotli(entry->value);
    }

    std::unique_ptr<AssetListing> listing() const override {
        return std::make_unique<AssetListing>(table_.assets.entries);
    }

    std::unique_ptr<CspHashListing> csp_hashes(std::string_view page_path) const override {
        const auto* entry = table_.page_hashes.find(page_path);
        // A page with no entry of its own still gets the global hashes, paired with an empty page
        // span.
        return std::make_unique<CspHashListing>(table_.global_hashes,
                                                entry != nullptr ? entry->value : std::span<const CspHash>{});
    }

private:
    AssetTable table_;
};

}  // namespace

AssetBox box_assets(AssetTable table) { return std::make_unique<EmbeddedAssets>(table); }

}  // namespace scribane::config
