#include "uskel/page_documents.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace scribane::uskel {
namespace {

constexpr std::string_view secret = "00112233445566778899aabbccddeeff";
constexpr std::string_view editor = "https://editor.example";

PageDocument document(std::uint64_t id, std::uint64_t main, std::string origin = std::string(editor),
                      std::string_view own_secret = secret) {
    return PageDocument{id, std::move(origin), BridgeKey::from_text(std::string(own_secret)), main};
}

std::string token(std::uint64_t id, std::string_view text = secret) { return std::to_string(id) + ":" + std::string(text); }

TEST(DocumentRegistry, AMainDocumentReplacesEverythingOfTheOneBefore) {
    DocumentRegistry documents;
    documents.created(document(1, 1));
    documents.created(document(2, 1));  // a frame of the first page
    documents.created(document(3, 1));
    EXPECT_TRUE(documents.live(1) && documents.live(2) && documents.live(3));

    documents.gone(3);  // its frame went
    EXPECT_FALSE(documents.live(3));
    EXPECT_TRUE(documents.live(2));

    documents.created(document(10, 10));  // the page went on (a navigation, a reload, going back)
    EXPECT_FALSE(documents.live(1) || documents.live(2));
    EXPECT_TRUE(documents.live(10));
    // A late word of a frame of the page that left: not kept.
    documents.created(document(4, 1));
    EXPECT_FALSE(documents.live(4));
    EXPECT_EQ(documents.size(), 1u);

    documents.gone(10);  // the main frame's document itself went: nothing of its page is left
    documents.created(document(11, 10));
    EXPECT_EQ(documents.size(), 0u);
}

TEST(DocumentRegistry, AMainFrameCommitEndsEveryEarlierDocumentAnnouncedOrNot) {
    DocumentRegistry documents;
    documents.created(document(1, 1));
    documents.created(document(2, 1));
    documents.main_frame_committed();  // a main document that runs no script: never announced
    EXPECT_EQ(documents.size(), 0u);
    EXPECT_EQ(documents.verify(token(1), editor), std::nullopt);
    // Late words of the page that left, and frames of the unannounced page (which name the last
    // main document announced, or none): none is kept.
    documents.created(document(3, 1));
    documents.created(document(4, 0));
    EXPECT_EQ(documents.size(), 0u);

    // The next page: its commit comes first, then its announcement, which stays live.
    documents.main_frame_committed();
    documents.created(document(10, 10));
    documents.created(document(11, 10));
    EXPECT_TRUE(documents.live(10) && documents.live(11));
    EXPECT_EQ(documents.verify(token(11), editor), 11u);

    documents.created(document(0, 0));  // an id that names no document
    EXPECT_FALSE(documents.live(0));
    EXPECT_EQ(documents.size(), 2u);
}

TEST(DocumentRegistry, ARequestIsAdmittedOnlyWithTheTokenOfALiveDocumentOfItsOrigin) {
    DocumentRegistry documents;
    documents.created(document(1, 1));
    documents.created(document(2, 1, "https://evil.example"));
    documents.created(document(3, 1, "null"));
    documents.created(document(4, 1, std::string(editor), ""));  // no secret could be drawn
    struct Case {
        std::string token;
        std::string_view origin;
        std::optional<std::uint64_t> document;
    };
    const std::vector<Case> cases{
        {token(1), editor, 1},
        {token(2), "https://evil.example", 2},
        {token(3), "null", 3},
        // Another document's origin, even with its own secret.
        {token(2), editor, std::nullopt},
        {token(1), "https://evil.example", std::nullopt},
        {token(1), "https://editor.example:443x", std::nullopt},
        // Wrong, short, long or empty secrets, another document's id with this secret.
        {token(1, "00112233445566778899aabbccddeefe"), editor, std::nullopt},
        {token(1, secret.substr(0, 16)), editor, std::nullopt},
        {token(1) + "0", editor, std::nullopt},
        {token(1, ""), editor, std::nullopt},
        {token(4, ""), editor, std::nullopt},
        {token(9), editor, std::nullopt},
        // Malformed tokens.
        {"", editor, std::nullopt},
        {std::string(secret), editor, std::nullopt},
        {":" + std::string(secret), editor, std::nullopt},
        {"+1:" + std::string(secret), editor, std::nullopt},
        {"1 :" + std::string(secret), editor, std::nullopt},
        {"18446744073709551617:" + std::string(secret), editor, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(documents.verify(c.token, c.origin), c.document) << c.token << " " << c.origin;

    documents.gone(1);
    EXPECT_EQ(documents.verify(token(1), editor), std::nullopt) << "a document that left names nothing";
}

}  // namespace
}  // namespace scribane::uskel
