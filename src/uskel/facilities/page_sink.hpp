#pragma once
// How facilities reach page scripts outside of a reply: a script evaluated in the document that
// registered for it (named by its webview's label and the document's id), calling a function the
// page registered with transformCallback. A script for a document that is gone is dropped.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace scribane::uskel {

// The document a script is for: its webview's label and the id the transport gave the document
// (`main_document` when the transport knows none: the webview's main document of the moment).
struct PageTarget {
    static constexpr std::uint64_t main_document = 0;
    std::string webview;
    std::uint64_t document = main_document;

    friend bool operator==(const PageTarget&, const PageTarget&) = default;
};

class PageSink {
public:
    virtual ~PageSink() = default;
    // Runs `script` in the target document only; a target whose webview or document is gone is
    // ignored.
    virtual void evaluate(const PageTarget& target, std::string script) = 0;
    // Whether the target document is still shown. What a document registers is kept only while
    // it is: a call served after its document left registers nothing.
    [[nodiscard]] virtual bool is_current(const PageTarget& target) const = 0;
};

// A script that calls the page function registered under `callback` with one JSON value.
[[nodiscard]] std::string run_callback_script(std::uint32_t callback, std::string_view json_value);

// Runs the callback in the webview.
inline void run_callback(PageSink& sink, const PageTarget& target, std::uint32_t callback, std::string_view json_value) {
    sink.evaluate(target, run_callback_script(callback, json_value));
}

// A message channel from the shell to one page handler, named in arguments as
// "__CHANNEL__:{callback id}". Messages reach the page as {index, message}, numbered from 0;
// the end marker as {index, end: true}, its index being the number of messages sent.
class PageChannel {
public:
    static constexpr std::string_view prefix = "__CHANNEL__:";

    // The channel named by `text`, living in the document `page`.
    [[nodiscard]] static Result<PageChannel> parse(std::string_view text, PageTarget page);

    PageChannel(std::uint32_t callback, PageTarget page) : callback_(callback), page_(std::move(page)) {}

    [[nodiscard]] std::uint32_t id() const noexcept { return callback_; }
    [[nodiscard]] const std::string& webview_label() const noexcept { return page_.webview; }
    [[nodiscard]] const PageTarget& page() const noexcept { return page_; }

    void send(PageSink& sink, std::string_view json_message);
    void end(PageSink& sink);

private:
    std::uint32_t callback_;
    PageTarget page_;
    std::uint64_t next_index_ = 0;
};

}  // namespace scribane::uskel
