#pragma once
// The documents a webview shows, as the browser engine's web process module reports them: each
// with the origin it had when it was created and a secret of its own, which names it on the
// request transport (a request carries no other trace of the document that sent it).
//
// A document belongs to the main document its page showed when it was created (a main document
// to itself). When a new main document arrives, every document of the earlier one is gone; a
// frame's document is also gone when its frame shows another or is removed. Only live documents
// are kept, so what a page makes and throws away does not pile up here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "uskel/bridge_key.hpp"

namespace scribane::uskel {

struct PageDocument {
    std::uint64_t id = 0;
    std::string origin;          // the document's own security origin, "null" when opaque
    BridgeKey secret = BridgeKey::from_text("");
    std::uint64_t main_document = 0;  // its page's main document when it was created
};

class DocumentRegistry {
public:
    // A document was created. One that belongs to a main document already gone, or to none the
    // registry knows, is not kept.
    void created(PageDocument document);
    // A document left its frame (or its frame went).
    void gone(std::uint64_t id);
    // The main frame committed a new document, announced or not (one that runs no script is
    // not): nothing known so far is shown any longer. Its own announcement follows the commit.
    void main_frame_committed() noexcept;

    [[nodiscard]] bool live(std::uint64_t id) const noexcept { return documents_.contains(id); }
    [[nodiscard]] std::size_t size() const noexcept { return documents_.size(); }

    // The document a request names with `token` ("{id}:{secret}"): it must be live and have
    // `origin`, the origin the engine gave the request. None otherwise.
    [[nodiscard]] std::optional<std::uint64_t> verify(std::string_view token, std::string_view origin) const;

private:
    std::unordered_map<std::uint64_t, PageDocument> documents_;
    std::uint64_t main_ = 0;
};

}  // namespace scribane::uskel
