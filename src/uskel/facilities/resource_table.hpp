#pragma once
// Objects the shell holds for the pages (images, menus and their items), each under a resource
// id. Ids count up from 1 and are never reused, so a stale id cannot reach a newer object.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "support/result.hpp"
#include "uskel/facilities/command_facility.hpp"

namespace scribane::uskel {

using ResourceId = std::uint32_t;

class Resource {
public:
    virtual ~Resource() = default;
    // What the page calls it, for error texts ("image", "menu item").
    [[nodiscard]] virtual std::string_view what() const noexcept = 0;
};

class ResourceTable {
public:
    ResourceId add(std::shared_ptr<Resource> resource);
    [[nodiscard]] std::shared_ptr<Resource> find(ResourceId rid) const;
    // False when nothing stands under the id.
    bool close(ResourceId rid);
    void clear() { resources_.clear(); }
    [[nodiscard]] std::size_t size() const noexcept { return resources_.size(); }

    // The resource as a `T`, or "resource id {rid} not found" / "resource id {rid} is a {what}, not {expected}".
    template <typename T>
    [[nodiscard]] Result<std::shared_ptr<T>> get(ResourceId rid, std::string_view expected) const {
        auto found = find(rid);
        if (!found) return not_found(rid);
        auto typed = std::dynamic_pointer_cast<T>(found);
        if (!typed) return make_error("resource id " + std::to_string(rid) + " is " + article(found->what()) + ", not " + std::string(expected));
        return typed;
    }

    [[nodiscard]] static Error not_found(ResourceId rid) { return make_error("resource id " + std::to_string(rid) + " not found"); }
    [[nodiscard]] static std::string article(std::string_view what);

private:
    std::map<ResourceId, std::shared_ptr<Resource>> resources_;
    ResourceId next_ = 1;
};

// The "resources" namespace: close {rid} -> null.
class ResourcesFacility final : public CommandFacility<ResourcesFacility> {
public:
    explicit ResourcesFacility(std::shared_ptr<ResourceTable> table) : table_(std::move(table)) {}
    [[nodiscard]] std::string_view name() const noexcept override { return "resources"; }
    [[nodiscard]] static const Table& command_table();

private:
    CommandResult close(CommandCall& call);
    std::shared_ptr<ResourceTable> table_;
};

}  // namespace scribane::uskel
