/*
 * Tracks one webview's live documents by id, with main_ holding the current main document's id (0
 * when none is known): created either starts a new main document, dropping all others, or keeps a
 * document of the current one; gone and main_frame_committed drop entries; verify checks a token
 * against the map.
 */
#include "uskel/page_documents.hpp"

#include <charconv>

namespace scribane::uskel {

void DocumentRegistry::created(PageDocument document) {
    if (document.id == 0) return;  // names no document
    if (document.main_document == document.id) {
        // A new main document: the page that held everything known so far is gone.
        documents_.clear();
        main_ = document.id;
    } else if (main_ == 0 || document.main_document != main_) {
        return;
    }
    const std::uint64_t id = document.id;
    documents_.insert_or_assign(id, std::move(document));
}

void DocumentRegistry::gone(std::uint64_t id) {
    // Losing the main document drops its frames' documents too.
    if (id == main_) {
        documents_.clear();
        main_ = 0;
        return;
    }
    documents_.erase(id);
}

void DocumentRegistry::main_frame_committed() noexcept {
    documents_.clear();
    main_ = 0;
}

std::optional<std::uint64_t> DocumentRegistry::verify(std::string_view token, std::string_view origin) const {
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::uint64_t id = 0;
    const char* end = token.data() + colon;
    // The id must be decimal digits running exactly up to the colon: "12:abc" gives id 12 and
    // secret "abc", while "12x:abc", ":abc" or an id too large for 64 bits fails.
    const auto [stop, error] = std::from_chars(token.data(), end, id);
    if (error != std::errc() || stop != end) return std::nullopt;
    const auto found = documents_.find(id);
    // A document whose secret is empty never verifies.
    if (found == documents_.end() || found->second.secret.text().empty() ||
        !found->second.secret.matches(token.substr(colon + 1))) {
        return std::nullopt;
    }
    if (found->second.origin != origin) return std::nullopt;
    return id;
}

}  // namespace scribane::uskel
