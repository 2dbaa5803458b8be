#pragma once
// The access authority behind the shell's lock: the bridge's decider in production.

#include <memory>
#include <mutex>

#include "config/access_authority.hpp"
#include "uskel/bridge.hpp"

namespace scribane::uskel {

// `authority` must outlive the decider (the shell owns both for the life of the process).
[[nodiscard]] CallDecider make_authority_decider(const config::AccessAuthority& authority);

}  // namespace scribane::uskel
