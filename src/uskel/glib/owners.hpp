#pragma once
// Owners of what GLib hands over: move-only owners of GObject references, shared ones for
// callbacks that must be copyable, and owners of GLib strings, byte buffers, variants, variant
// iterators and errors. For the toolkit back-end and the web process module alike (GLib only;
// widgets have their owner in widget_owner.hpp).

#include <glib-object.h>

#include <memory>
#include <string>
#include <utility>

namespace scribane::uskel::gtk {

template <typename T>
class GObjectPtr {
public:
    GObjectPtr() = default;
    // Takes over a reference the caller owns.
    explicit GObjectPtr(T* owned) noexcept : object_(owned) {}
    GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    GObjectPtr(const GObjectPtr&) = delete;
    GObjectPtr& operator=(const GObjectPtr&) = delete;
    ~GObjectPtr() { reset(); }

    // Takes a new reference to an object the caller does not own.
    [[nodiscard]] static GObjectPtr ref(T* borrowed) noexcept {
        if (borrowed) g_object_ref(borrowed);
        return GObjectPtr(borrowed);
    }

    [[nodiscard]] T* get() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    void reset() noexcept {
        if (object_) g_object_unref(object_);
        object_ = nullptr;
    }

private:
    T* object_ = nullptr;
};

// A reference held by a copyable handle (for std::function captures).
template <typename T>
[[nodiscard]] std::shared_ptr<T> shared_ref(T* borrowed) {
    g_object_ref(borrowed);
    return std::shared_ptr<T>(borrowed, [](T* object) { g_object_unref(object); });
}

// A string GLib allocated (g_free on release).
struct GFree {
    void operator()(gchar* text) const noexcept { g_free(text); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GBytesUnref {
    void operator()(GBytes* bytes) const noexcept { g_bytes_unref(bytes); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

struct GVariantUnref {
    void operator()(GVariant* value) const noexcept { g_variant_unref(value); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

struct GVariantIterFree {
    void operator()(GVariantIter* iter) const noexcept { g_variant_iter_free(iter); }
};
using GVariantIterPtr = std::unique_ptr<GVariantIter, GVariantIterFree>;

// The error a GLib call may report through its GError** argument.
class GErrorOwner {
public:
    GErrorOwner() = default;
    GErrorOwner(const GErrorOwner&) = delete;
    GErrorOwner& operator=(const GErrorOwner&) = delete;
    ~GErrorOwner() { g_clear_error(&error_); }

    // For the call's GError** argument; an error held before is released.
    [[nodiscard]] GError** out() noexcept {
        g_clear_error(&error_);
        return &error_;
    }
    explicit operator bool() const noexcept { return error_ != nullptr; }
    // The error's message, or `otherwise` when there is none.
    [[nodiscard]] const char* message(const char* otherwise = "") const noexcept { return error_ ? error_->message : otherwise; }

private:
    GError* error_ = nullptr;
};

// Bytes that own `text` itself: no copy is made.
[[nodiscard]] inline GBytesPtr bytes_owning(std::string text) {
    auto* owned = new std::string(std::move(text));
    return GBytesPtr(g_bytes_new_with_free_func(owned->data(), owned->size(),
                                                [](gpointer data) { delete static_cast<std::string*>(data); }, owned));
}

}  // namespace scribane::uskel::gtk
