/*
 * Decodes encoded image bytes into tightly packed 8-bit RGBA through a gdk-pixbuf loader. The
 * bytes are written in one call, the loader is closed to finish decoding, and the resulting pixbuf
 * is checked and copied row by row. Every failure comes back as an error result whose message
 * starts with the same prefix. The loader's owner closes it again on every return path.
 */
#include "uskel/facilities/gtk/pixbuf_image_decoder.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "uskel/glib/owners.hpp"

namespace scribane::uskel::gtk {

namespace {

struct LoaderOwner {
    // owned is declared before loader, so it is initialised first and loader copies a live
    // pointer; swapping these two members would read an empty owner.
    GObjectPtr<GdkPixbufLoader> owned{gdk_pixbuf_loader_new()};
    GdkPixbufLoader* loader = owned.get();
    // Closing twice is harmless; an unclosed loader complains when freed.
    ~LoaderOwner() { gdk_pixbuf_loader_close(loader, nullptr); }
};

// Builds the message from the GError owner, handing it the fallback text for the case named by the
// caller.
[[nodiscard]] Error failure(const GErrorOwner& error, const char* fallback) {
    return make_error(std::string("cannot decode the image: ") + error.message(fallback));
}

}  // namespace

Result<RgbaImage> decode_image(std::string_view encoded) {
    if (encoded.empty()) return make_error("cannot decode the image: no bytes");
    LoaderOwner owner;
    GErrorOwner error;
    if (!gdk_pixbuf_loader_write(owner.loader, reinterpret_cast<const guchar*>(encoded.data()), encoded.size(), error.out())) {
        return failure(error, "unrecognised data");
    }
    // Closing is where a stream cut short is reported, which is why its fallback says the data is
    // incomplete.
    if (!gdk_pixbuf_loader_close(owner.loader, error.out())) return failure(error, "incomplete data");
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(owner.loader);
    if (!pixbuf) return make_error("cannot decode the image: unrecognised data");
    // Only 8-bit RGB pixbufs are copied, since the loop below assumes one byte per channel.
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
        return make_error("cannot decode the image: unsupported pixel format");
    }
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    // Rows can carry padding, so each row is located by the stride rather than by width times
    // channels.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return make_error("cannot decode the image: unsupported pixel format");
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // The output is always 4 bytes per pixel with no padding; a 3 by 2 image gives 24 bytes.
    std::string rgba(w * h * 4, '\0');
    for (std::size_t y = 0; y < h; ++y) {
        const guchar* row = pixels + y * static_cast<std::size_t>(stride);
        char* out = rgba.data() + y * w * 4;
        if (channels == 4) {
            std::memcpy(out, row, w * 4);
            continue;
        }
        // Three-channel rows get an opaque alpha: bytes at x*3, x*3+1 and x*3+2 go to x*4 through
        // x*4+2, and 0xff is written at x*4+3.
        for (std::size_t x = 0; x < w; ++x) {
            out[x * 4] = static_cast<char>(row[x * 3]);
            out[x * 4 + 1] = static_cast<char>(row[x * 3 + 1]);
            out[x * 4 + 2] = static_cast<char>(row[x * 3 + 2]);
            out[x * 4 + 3] = static_cast<char>(0xff);
        }
    }
    return RgbaImage::make(std::move(rgba), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
}

}  // namespace scribane::uskel::gtk
