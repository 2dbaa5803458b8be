#pragma once
// The "image" namespace: images held as resources.
//
//   new {rgba: [bytes], width, height}  -> rid
//   from_bytes {bytes: [bytes]}         -> rid (any format the decoder reads: PNG, ICO, ...)
//   from_path {path}                    -> rid (an absolute path to a regular file)
//   rgba {rid}                          -> the pixels, as raw bytes
//   size {rid}                          -> {width, height}

#include <memory>
#include <string>
#include <string_view>

#include "uskel/call_arguments.hpp"
#include "uskel/facilities/command_facility.hpp"
#include "uskel/facilities/resource_table.hpp"
#include "uskel/facilities/rgba_image.hpp"

namespace scribane::uskel {

class ImageResource final : public Resource {
public:
    explicit ImageResource(RgbaImage image) : image_(std::move(image)) {}
    [[nodiscard]] std::string_view what() const noexcept override { return "image"; }
    [[nodiscard]] const RgbaImage& image() const noexcept { return image_; }

private:
    RgbaImage image_;
};

// The whole content of a regular file, for decoding.
[[nodiscard]] Result<std::string> read_image_file(const std::string& path);

// Where images come from, for the image and menu namespaces alike.
class ImageSource {
public:
    ImageSource(std::shared_ptr<ResourceTable> table, ImageDecoder decoder)
        : table_(std::move(table)), decoder_(std::move(decoder)) {}

    [[nodiscard]] Result<RgbaImage> decode(std::string_view encoded) const;
    [[nodiscard]] Result<RgbaImage> load(const std::string& path) const;
    // An image argument as the page sends it: a resource id, a file path, or encoded bytes.
    [[nodiscard]] Result<std::shared_ptr<ImageResource>> from_argument(const ArgumentValue& value) const;
    [[nodiscard]] ResourceTable& table() const noexcept { return *table_; }

private:
    std::shared_ptr<ResourceTable> table_;
    ImageDecoder decoder_;
};

class ImageFacility final : public CommandFacility<ImageFacility> {
public:
    explicit ImageFacility(std::shared_ptr<ImageSource> source) : source_(std::move(source)) {}
    [[nodiscard]] std::string_view name() const noexcept override { return "image"; }
    [[nodiscard]] static const Table& command_table();

private:
    CommandResult new_image(CommandCall& call);
    CommandResult from_bytes(CommandCall& call);
    CommandResult from_path(CommandCall& call);
    CommandResult rgba(CommandCall& call);
    CommandResult size(CommandCall& call);
    CommandResult hold(Result<RgbaImage> image);

    std::shared_ptr<ImageSource> source_;
};

}  // namespace scribane::uskel
