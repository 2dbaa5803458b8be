#pragma once
// How facilities reach page scripts outside of a reply: a script evaluated in a webview named by
// its label, calling a function the page registered with transformCallback.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace scribane::uskel {

class PageSink {
public:
    virtual ~PageSink() = default;
    // Runs `script` in the current document of the webview labelled `webview_label`; a label with
    // no webview is ignored.
    virtual void evaluate(std::string_view webview_label, std::string script) = 0;
};

// A script that calls the page function registered under `callback` with one JSON value.
[[nodiscard]] std::string run_callback_script(std::uint32_t callback, std::string_view json_value);

// Runs the callback in the webview.
inline void run_callback(PageSink& sink, std::string_view webview_label, std::uint32_t callback,
                         std::string_view json_value) {
    sink.evaluate(webview_label, run_callback_script(callback, json_value));
}

// A message channel from the shell to one page handler, named in arguments as
// "__CHANNEL__:{callback id}". Messages reach the page as {index, message}, numbered from 0;
// the end marker as {index, end: true}, its index being the number of messages sent.
class PageChannel {
public:
    static constexpr std::string_view prefix = "__CHANNEL__:";

    // The channel named by `text`, living in the webview `webview_label`.
    [[nodiscard]] static Result<PageChannel> parse(std::string_view text, std::string webview_label);

    PageChannel(std::uint32_t callback, std::string webview_label)
        : callback_(callback), webview_(std::move(webview_label)) {}

    [[nodiscard]] std::uint32_t id() const noexcept { return callback_; }
    [[nodiscard]] const std::string& webview_label() const noexcept { return webview_; }

    void send(PageSink& sink, std::string_view json_message);
    void end(PageSink& sink);

private:
    std::uint32_t callback_;
    std::string webview_;
    std::uint64_t next_index_ = 0;
};

}  // namespace scribane::uskel
