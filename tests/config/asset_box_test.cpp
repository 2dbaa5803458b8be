/*
 * Tests AssetBox over an AssetTable: path lookup through perfect hash maps, Brotli decompression
 * of stored bytes, listing of stored entries, and CSP hash sequences that join global and per-page
 * hashes. The Fixture builds a two-slot asset map by hand and searches for a displacement that
 * puts its two keys in different slots. It then wires that map, one global hash and a one-entry
 * page-hash map into the table. get returns decompressed bytes, or nothing for a missing path or
 * undecodable data.
 */
#include "config/asset_box.hpp"

#include <gtest/gtest.h>

#include <brotli/encode.h>

#include <string>

namespace scribane::config {
namespace {

using Bytes = std::vector<std::uint8_t>;
using AssetMap = PerfectHashMap<std::span<const std::uint8_t>>;

// The buffer is sized to the encoder's worst case and then trimmed to the bytes written, at
// quality 5 in text mode.
Bytes compress(std::string_view text) {
    Bytes out(BrotliEncoderMaxCompressedSize(text.size()));
    std::size_t size = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                                      reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
    out.resize(size);
    return out;
}

// More than one 4,096-byte working buffer in and out, and hard to compress.
std::string page_text() {
    std::string text;
    // A fixed seed makes the text identical on every run; each step takes letters from the state's
    // upper bits.
    std::uint32_t state = 12345;
    while (text.size() < 40000) {
        state = state * 1103515245u + 12345u;
        text += static_cast<char>('a' + (state >> 16) % 26);
    }
    return text;
}

// With no entries, every path misses, including "" and a leading-slash form. Both sequences end at
// once; the hash sequence is empty even for "index.html" because there is no global hash.
TEST(AssetBox, EmptyTableYieldsNothing) {
    const AssetBox box = box_assets(empty_asset_table());
    box->setup_notice();
    for (const auto path : {"index.html", "", "/index.html"}) EXPECT_FALSE(box->get(path).has_value()) << path;
    EXPECT_FALSE(box->listing()->next().has_value());
    EXPECT_FALSE(box->csp_hashes("index.html")->next().has_value());
}

// A two-entry table: one real Brotli asset and one whose bytes do not decompress.
struct Fixture {
    std::string text = page_text();
    Bytes good = compress(text);
    Bytes corrupt{0x1b, 0xff, 0xff, 0xff, 0x00, 0x12, 0x34};
    std::array<AssetMap::Entry, 2> entries{};
    std::array<std::pair<std::uint32_t, std::uint32_t>, 1> displacements{};
    std::array<CspHash, 1> global{{{CspHash::Kind::Script, "'sha256-global'"}}};
    std::array<CspHash, 2> page{{{CspHash::Kind::Style, "'sha256-a'"}, {CspHash::Kind::Script, "'sha256-b'"}}};
    std::array<PerfectHashMap<std::span<const CspHash>>::Entry, 1> page_entries{{{"index.html", page}}};
    // With one slot and zero displacement, every key lands in slot 0, so the box must compare the
    // stored key; "other.html" later gets only the global hash.
    std::array<std::pair<std::uint32_t, std::uint32_t>, 1> page_displacements{{{0, 0}}};
    AssetTable table;

    Fixture() {
        const std::uint64_t key = 7;
        const PerfectHashes a = perfect_hash("index.html", key);
        const PerfectHashes b = perfect_hash("broken.js", key);
        // A key's slot is (d1·f1 + f2) mod 2. The loop raises d1 until the two keys differ, then
        // places each entry in its own slot.
        for (std::uint32_t d1 = 0;; ++d1) {  // find a displacement that separates the two keys
            const auto slot = [&](const PerfectHashes& h) { return (std::uint64_t{d1} * h.f1 + h.f2) % 2; };
            if (slot(a) != slot(b)) {
                displacements[0] = {d1, 0};
                entries[slot(a)] = {"index.html", good};
                entries[slot(b)] = {"broken.js", corrupt};
                break;
            }
        }
        table.assets = AssetMap{key, displacements, entries};
        table.global_hashes = global;
        table.page_hashes = PerfectHashMap<std::span<const CspHash>>{key, page_displacements, page_entries};
    }
};

TEST(AssetBox, LooksUpAndDecompresses) {
    Fixture f;
    const AssetBox box = box_assets(f.table);
    const auto page = box->get("index.html");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(std::string(page->begin(), page->end()), f.text);
    // A stored entry whose bytes fail to decompress is reported as absent, just like a missing
    // path.
    EXPECT_FALSE(box->get("broken.js").has_value());
    EXPECT_FALSE(box->get("missing.html").has_value());
    // Lookup is exact: a prefix of a stored key misses.
    EXPECT_FALSE(box->get("index.htm").has_value());
}

// The input must be exactly one complete stream: half the bytes, one trailing zero byte, or an
// empty input all yield nothing.
TEST(AssetBox, RejectsTruncatedAndTrailingData) {
    Fixture f;
    EXPECT_TRUE(decompress_brotli(f.good).has_value());
    EXPECT_FALSE(decompress_brotli(std::span(f.good).first(f.good.size() / 2)).has_value());
    Bytes trailing = f.good;
    trailing.push_back(0);
    EXPECT_FALSE(decompress_brotli(trailing).has_value());
    EXPECT_FALSE(decompress_brotli({}).has_value());
}

// Listing yields every slot, including the undecodable entry, with its stored compressed bytes, in
// slot order.
TEST(AssetBox, ListsStoredBytesAndHashes) {
    Fixture f;
    const AssetBox box = box_assets(f.table);
    auto listing = box->listing();
    std::vector<std::string_view> paths;
    while (auto item = listing->next()) {
        paths.push_back(item->first);
        if (item->first == "index.html") {
            EXPECT_EQ(item->second.size(), f.good.size());
        }
    }
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], f.entries[0].key);

    auto hashes = box->csp_hashes("index.html");
    std::vector<std::string_view> values;
    while (auto hash = hashes->next()) values.push_back(hash->value);
    // Global hashes come first, followed by the page's hashes in stored order.
    EXPECT_EQ(values, (std::vector<std::string_view>{"'sha256-global'", "'sha256-a'", "'sha256-b'"}));
    auto other = box->csp_hashes("other.html");
    ASSERT_TRUE(other->next().has_value());  // the global one only
    EXPECT_FALSE(other->next().has_value());
}

}  // namespace
}  // namespace scribane::config
