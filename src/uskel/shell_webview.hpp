/*
 * Gives the bridge and the handlers a webview's label, its window's label and facility lookup
 * through the WebviewHandle interface, and owns the registry of the documents the webview shows.
 */
#pragma once
// The calling webview as the bridge and the handlers see it.

#include <memory>
#include <string>

#include "uskel/command_call.hpp"
#include "uskel/facility_list.hpp"
#include "uskel/page_documents.hpp"

namespace scribane::uskel {

class ShellWebview final : public WebviewHandle {
public:
    ShellWebview(std::string label, std::string window_label, std::shared_ptr<const FacilityList> facilities)
        : label_(std::move(label)), window_label_(std::move(window_label)), facilities_(std::move(facilities)) {}

    [[nodiscard]] std::string label() const override { return label_; }
    [[nodiscard]] std::string window_label() const override { return window_label_; }
    // Lookup goes to the shared facility list, so a facility added to that list after construction
    // is found too.
    [[nodiscard]] std::shared_ptr<Facility> facility(std::string_view name) const override { return facilities_->find(name); }

    // The documents it shows now.
    [[nodiscard]] DocumentRegistry& documents() noexcept { return documents_; }
    [[nodiscard]] const DocumentRegistry& documents() const noexcept { return documents_; }

private:
    std::string label_;
    std::string window_label_;
    std::shared_ptr<const FacilityList> facilities_;
    DocumentRegistry documents_;
};

}  // namespace scribane::uskel
