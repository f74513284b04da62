#pragma once

// Owners of GLib references and allocations: whatever the shell takes is
// given back exactly once, on every way out of the scope that holds it.

#include <glib-object.h>

#include <memory>
#include <utility>

namespace quorvel::shell::gtk {

// One strong reference to a GObject.
template <class T>
class GObjectRef {
 public:
  GObjectRef() = default;
  // Takes over a reference the caller owns (what a *_new call returns).
  static GObjectRef adopt(T* object) { return GObjectRef(object); }
  // Takes a reference of its own.
  static GObjectRef share(T* object) {
    if (object) g_object_ref(object);
    return GObjectRef(object);
  }
  GObjectRef(const GObjectRef& other) : object_(other.object_) {
    if (object_) g_object_ref(object_);
  }
  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GObjectRef() {
    if (object_) g_object_unref(object_);
  }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Hands the reference on to a call that takes it over.
  T* release() { return std::exchange(object_, nullptr); }

 private:
  explicit GObjectRef(T* object) : object_(object) {}
  T* object_ = nullptr;
};

// Any other GLib value, freed with its own function.
template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* value) const {
    Free(value);
  }
};
template <class T, auto Free>
using GOwned = std::unique_ptr<T, FreeWith<Free>>;

using GText = GOwned<char, g_free>;
using GErrorOwned = GOwned<GError, g_error_free>;

}  // namespace quorvel::shell::gtk
