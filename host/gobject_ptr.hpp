#pragma once
// Owning pointers for GLib references, so every reference the host takes is dropped exactly once.

#include <glib-object.h>

#include <memory>
#include <utility>

namespace wt {

struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object) g_object_unref(object);
    }
};

template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (a "transfer full" return value).
template <typename T> GObjectPtr<T> adoptRef(T* object) { return GObjectPtr<T>(object); }

// Adds a reference of our own to an object someone else owns.
template <typename T> GObjectPtr<T> retainRef(T* object) {
    return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

struct GFreeDeleter {
    void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

// A signal handler that is disconnected when this goes away; keeps its instance alive until then.
class SignalConnection {
  public:
    SignalConnection() = default;
    SignalConnection(gpointer instance, gulong id) : m_instance(retainRef(G_OBJECT(instance))), m_id(id) {}
    SignalConnection(SignalConnection&& other) noexcept
        : m_instance(std::move(other.m_instance)), m_id(std::exchange(other.m_id, 0)) {}
    SignalConnection& operator=(SignalConnection&& other) noexcept {
        if (this != &other) {
            disconnect();
            m_instance = std::move(other.m_instance);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    SignalConnection(const SignalConnection&) = delete;
    SignalConnection& operator=(const SignalConnection&) = delete;
    ~SignalConnection() { disconnect(); }

    void disconnect() {
        if (m_instance && m_id && g_signal_handler_is_connected(m_instance.get(), m_id)) {
            g_signal_handler_disconnect(m_instance.get(), m_id);
        }
        m_id = 0;
        m_instance.reset();
    }

  private:
    GObjectPtr<GObject> m_instance;
    gulong m_id = 0;
};

} // namespace wt
