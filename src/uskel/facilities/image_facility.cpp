/*
 * Reads image files from absolute paths, decodes bytes with the configured decoder, and serves the
 * image command namespace. ImageSource is the common path: load reads a file and then decodes it,
 * and from_argument accepts an existing resource id, a path or a byte array. Each handler reads
 * its arguments with CallArguments and sends any argument error straight back. Handlers that make
 * an image pass the result to hold, which stores it in the shared resource table and replies with
 * its id.
 */
#include "uskel/facilities/image_facility.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/files.hpp"
#include "uskel/facilities/json_writer.hpp"
#include "uskel/facilities/path_text.hpp"

namespace scribane::uskel {

namespace {

// Closes the descriptor when it leaves scope, so every early return in read_image_file releases
// it; a negative value is never closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const noexcept { return fd_; }

private:
    int fd_;
};

[[nodiscard]] Error file_error(const std::string& path, int code) {
    return make_error("cannot read the image file \"" + path + "\": " + os::system_error_text(code));
}

}  // namespace

Result<std::string> read_image_file(const std::string& path) {
    if (!path_is_absolute(path)) return make_error("the image path \"" + path + "\" is not absolute");
    // A NUL would end the C string early, so open would act on a shorter path than the one named.
    if (path.find('\0') != std::string::npos) return make_error("the image path contains a NUL character");
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return file_error(path, errno);
    struct stat status {};
    // Checks the descriptor already opened, so the regular-file test applies to exactly the file
    // that is then read.
    if (::fstat(fd.get(), &status) != 0) return file_error(path, errno);
    // Devices and pipes could be read forever.
    if (!S_ISREG(status.st_mode)) return make_error("the image path \"" + path + "\" is not a regular file");
    std::string bytes;
    // st_size is only a capacity hint; the loop reads until end of file whatever the real length
    // turns out to be.
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            // A read interrupted by a signal is retried instead of being reported.
            if (errno == EINTR) continue;
            return file_error(path, errno);
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

Result<RgbaImage> ImageSource::decode(std::string_view encoded) const {
    // An empty decoder makes every decode, and so every load, fail with this message.
    if (!decoder_) return make_error("decoding images is not available");
    return decoder_(encoded);
}

Result<RgbaImage> ImageSource::load(const std::string& path) const {
    SCRIBANE_TRY_ASSIGN(bytes, read_image_file(path));
    auto image = decode(bytes);
    // Keeps the decoder's message and adds the file name, for example cannot decode the image file
    // "/img/a.png": followed by the decoder's text.
    if (!image) return make_error("cannot decode the image file \"" + path + "\": " + image.error().message);
    return image;
}

Result<std::shared_ptr<ImageResource>> ImageSource::from_argument(const ArgumentValue& value) const {
    // Result needs a starting value; every branch that reaches the checks below either assigns
    // image or has already returned.
    Result<RgbaImage> image = make_error("");
    // A number is an existing resource id, and the stored ImageResource itself is returned, not a
    // new one.
    if (value.kind() == JsonKind::Number) {
        SCRIBANE_TRY_ASSIGN(rid, value.u32());
        return table_->get<ImageResource>(rid, "an image");
    }
    if (const auto path = value.if_text()) {
        image = load(std::string(*path));
    } else if (value.kind() == JsonKind::Array) {
        SCRIBANE_TRY_ASSIGN(bytes, value.bytes());
        image = decode(bytes);
    } else {
        return value.wrong_type("an image (a resource id, a path or bytes)");
    }
    if (!image) return std::move(image).error();
    return std::make_shared<ImageResource>(std::move(image).value());
}

// Built once on first use; it maps each command name to its member handler.
const ImageFacility::Table& ImageFacility::command_table() {
    static const Table table = {
        {"new", &ImageFacility::new_image},
        {"from_bytes", &ImageFacility::from_bytes},
        {"from_path", &ImageFacility::from_path},
        {"rgba", &ImageFacility::rgba},
        {"size", &ImageFacility::size},
    };
    return table;
}

CommandResult ImageFacility::hold(Result<RgbaImage> image) {
    if (!image) return std::move(image).error();
    // The shared table takes the new image, and the reply is its id as a bare JSON number.
    const ResourceId rid = source_->table().add(std::make_shared<ImageResource>(std::move(image).value()));
    return Reply::json(std::to_string(rid));
}

CommandResult ImageFacility::new_image(CommandCall& call) {
    CallArguments arguments("new", call.message.payload);
    SCRIBANE_TRY_ASSIGN(rgba, arguments.bytes("rgba"));
    SCRIBANE_TRY_ASSIGN(width, arguments.u32("width"));
    SCRIBANE_TRY_ASSIGN(height, arguments.u32("height"));
    return hold(RgbaImage::make(std::move(rgba), width, height));
}

CommandResult ImageFacility::from_bytes(CommandCall& call) {
    CallArguments arguments("from_bytes", call.message.payload);
    SCRIBANE_TRY_ASSIGN(bytes, arguments.bytes("bytes"));
    return hold(source_->decode(bytes));
}

CommandResult ImageFacility::from_path(CommandCall& call) {
    CallArguments arguments("from_path", call.message.payload);
    SCRIBANE_TRY_ASSIGN(path, arguments.text("path"));
    return hold(source_->load(path));
}

CommandResult ImageFacility::rgba(CommandCall& call) {
    CallArguments arguments("rgba", call.message.payload);
    SCRIBANE_TRY_ASSIGN(rid, arguments.u32("rid"));
    SCRIBANE_TRY_ASSIGN(image, source_->table().get<ImageResource>(rid, "an image"));
    // The pixel bytes are sent back raw, not wrapped in JSON.
    return Reply::raw(image->image().rgba);
}

CommandResult ImageFacility::size(CommandCall& call) {
    CallArguments arguments("size", call.message.payload);
    SCRIBANE_TRY_ASSIGN(rid, arguments.u32("rid"));
    SCRIBANE_TRY_ASSIGN(image, source_->table().get<ImageResource>(rid, "an image"));
    JsonWriter size;
    // For a 3 by 2 image this writes {"width":3,"height":2}.
    size.begin_object().key("width").unsigned_integer(image->image().width).key("height").unsigned_integer(image->image().height).end_object();
    return Reply::json(size.take());
}

}  // namespace scribane::uskel
