/*
 * Keeps the shell's resources in a map keyed by a counting id and lets pages close them. add hands
 * out next_ and then raises it, find and the header's get look an id up, and close erases it.
 * ResourcesFacility holds a shared pointer to the table and forwards its only command, close, to
 * it.
 */
#include "uskel/facilities/resource_table.hpp"

#include "uskel/call_arguments.hpp"

namespace scribane::uskel {

ResourceId ResourceTable::add(std::shared_ptr<Resource> resource) {
    // This is a post-increment, so the first id is 1. next_ only grows, so the id of a closed
    // resource is not handed out again.
    const ResourceId rid = next_++;
    resources_.emplace(rid, std::move(resource));
    return rid;
}

std::shared_ptr<Resource> ResourceTable::find(ResourceId rid) const {
    const auto found = resources_.find(rid);
    return found == resources_.end() ? nullptr : found->second;
}

bool ResourceTable::close(ResourceId rid) { return resources_.erase(rid) > 0; }

std::string ResourceTable::article(std::string_view what) {
    // Only the first letter is tested against lowercase vowels, so "image" gives "an image" and
    // "menu item" gives "a menu item".
    const bool vowel = !what.empty() && std::string_view("aeiou").find(what.front()) != std::string_view::npos;
    return std::string(vowel ? "an " : "a ") + std::string(what);
}

const ResourcesFacility::Table& ResourcesFacility::command_table() {
    static const Table table = {{"close", &ResourcesFacility::close}};
    return table;
}

CommandResult ResourcesFacility::close(CommandCall& call) {
    CallArguments arguments("close", call.message.payload);
    SCRIBANE_TRY_ASSIGN(rid, arguments.u32("rid"));
    // A false from the table means nothing stood under the id, and it becomes the "not found"
    // error.
    if (!table_->close(rid)) return ResourceTable::not_found(rid);
    return Reply::null();
}

}  // namespace scribane::uskel
