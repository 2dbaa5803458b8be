#include "uskel/command_call.hpp"

#include <cstdio>
#include <cstdlib>

namespace scribane::uskel {

void ReplySlot::send(InvokeResponse response) {
    // A second reply would settle a page promise twice: a programming fault, never a page error.
    if (!sender_) {
        std::fputs("uskel: a command replied twice; aborting\n", stderr);
        std::fflush(stderr);
        std::abort();
    }
    Sender sender = std::move(sender_);
    sender_ = nullptr;
    sender(std::move(response));
}

}  // namespace scribane::uskel
