#pragma once
// The shell's registered facilities, in registration order.

#include <memory>
#include <string_view>
#include <vector>

#include "uskel/facility.hpp"

namespace scribane::uskel {

class FacilityList {
public:
    void add(std::shared_ptr<Facility> facility) { facilities_.push_back(std::move(facility)); }
    // The first facility of that name, or null.
    [[nodiscard]] std::shared_ptr<Facility> find(std::string_view name) const noexcept {
        for (const auto& facility : facilities_) {
            if (facility->name() == name) return facility;
        }
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::shared_ptr<Facility>>& all() const noexcept { return facilities_; }

private:
    std::vector<std::shared_ptr<Facility>> facilities_;
};

}  // namespace scribane::uskel
