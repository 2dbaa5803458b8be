#pragma once
// Move-only owners of GObject references, and shared ones for callbacks that must be copyable.

#include <glib-object.h>

#include <memory>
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

}  // namespace scribane::uskel::gtk
