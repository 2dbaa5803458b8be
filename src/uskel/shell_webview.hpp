#pragma once
// The calling webview as the bridge and the handlers see it.

#include <memory>
#include <string>

#include "uskel/command_call.hpp"
#include "uskel/facility_list.hpp"

namespace scribane::uskel {

class ShellWebview final : public WebviewHandle {
public:
    ShellWebview(std::string label, std::string window_label, std::shared_ptr<const FacilityList> facilities)
        : label_(std::move(label)), window_label_(std::move(window_label)), facilities_(std::move(facilities)) {}

    [[nodiscard]] std::string label() const override { return label_; }
    [[nodiscard]] std::string window_label() const override { return window_label_; }
    [[nodiscard]] std::shared_ptr<Facility> facility(std::string_view name) const override { return facilities_->find(name); }

private:
    std::string label_;
    std::string window_label_;
    std::shared_ptr<const FacilityList> facilities_;
};

}  // namespace scribane::uskel
