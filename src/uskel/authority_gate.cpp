#include "uskel/authority_gate.hpp"

namespace scribane::uskel {

CallDecider make_authority_decider(const config::AccessAuthority& authority) {
    auto lock = std::make_shared<std::mutex>();
    return [&authority, lock](const CallSubject& subject) {
        // Held for the decision only, never while a handler runs. The window's label was read
        // from the calling webview before, so no second lock is taken here.
        const std::lock_guard guard(*lock);
        return config::decide_call(authority, subject.command, subject.window_label, subject.webview_label,
                                   subject.origin, subject.kind);
    };
}

}  // namespace scribane::uskel
