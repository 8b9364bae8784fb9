// The wagetick:// scheme as the web view really asks it: runs on a display (tests/host/with_xvfb.sh).

#include "host/gobject_ptr.hpp"
#include "host/renderer_choice.hpp"
#include "host/stored_file_scheme.hpp"
#include "tests/host/worker_pictures.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>

namespace wt {
namespace {

// Filled in by onLoadChanged. status stays 0 and type stays empty when the main resource has no
// response; finished is set last on either path, so load() stops waiting only once the bytes, if
// any, are in.
struct Loaded {
    guint status = 0;
    std::string type;
    std::string bytes;
    bool finished = false;
};

class StoredFileScheme : public testing::Test {
  protected:
    void SetUp() override {
        chooseRenderer();
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(gtk_init_check()) << "no display";
        m_context = adoptRef(webkit_web_context_new());
        registerStoredFileScheme(m_context.get(), "default-src 'self'");
        auto session = adoptRef(webkit_network_session_new_ephemeral());
        // The new view widget starts with a floating reference; g_object_ref_sink makes it a full
        // one before adoptRef takes it.
        m_view = adoptRef(WEBKIT_WEB_VIEW(
            g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context.get(),
                                           "network-session", session.get(), nullptr))));
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(m_view.get()),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        // GTK keeps the reference returned by gtk_window_new for its own list of toplevels, so the
        // fixture takes one of its own with retainRef.
        m_window = retainRef(GTK_WINDOW(gtk_window_new()));
        gtk_window_set_child(m_window.get(), GTK_WIDGET(m_view.get()));
        gtk_window_present(m_window.get());
    }
    void TearDown() override {
        if (m_window) gtk_window_destroy(m_window.get());
    }

    // Loads `uri` as the page and answers the response and its bytes.
    Loaded load(const std::string& uri) {
        Loaded loaded;
        // The handler gets the address of the local `loaded`, so the connection is kept only for
        // the length of this call.
        SignalConnection changes(
            m_view.get(), g_signal_connect(m_view.get(), "load-changed", G_CALLBACK(onLoadChanged), &loaded));
        webkit_web_view_load_uri(m_view.get(), uri.c_str());
        // Iterates the default main context, blocking for each event, until the handler sets
        // finished or 20 seconds pass; on a timeout the partial result is returned and the tests'
        // ASSERT_TRUE(finished) reports it.
        const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
        while (!loaded.finished && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
        return loaded;
    }

  private:
    // Status and MIME type are read at once, but the body comes from an asynchronous read, so
    // finished stays false until that read's callback runs.
    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        if (event != WEBKIT_LOAD_FINISHED) return;
        auto* loaded = static_cast<Loaded*>(data);
        WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
        WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
        if (!response) {
            loaded->finished = true;
            return;
        }
        loaded->status = webkit_uri_response_get_status_code(response);
        const char* type = webkit_uri_response_get_mime_type(response);
        loaded->type = type ? type : "";
        webkit_web_resource_get_data(
            resource, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer target) {
                auto* into = static_cast<Loaded*>(target);
                gsize size = 0;
                guchar* received =
                    webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source), result, &size, nullptr);
                // A failed read gives null and leaves bytes empty; g_free accepts null.
                if (received) into->bytes.assign(reinterpret_cast<const char*>(received), size);
                g_free(received);
                into->finished = true;
            },
            loaded);
    }

    GObjectPtr<WebKitWebContext> m_context;
    GObjectPtr<WebKitWebView> m_view;
    GObjectPtr<GtkWindow> m_window;
};

// Each picture is asked for twice, percent-encoded and as raw UTF-8, and both must come back as
// 200, image/webp and exactly the file's bytes.
TEST_F(StoredFileScheme, ServesAPictureOfEveryTradeByEncodedAndPlainName) {
    const auto pictures = onePictureOfEveryTrade();
    EXPECT_EQ(pictures.size(), 6u);
    for (const auto& picture : pictures) {
        const std::string expected = fileBytes(picture.file);
        ASSERT_FALSE(expected.empty()) << picture.file;
        for (const std::string& uri :
             {"wagetick://app" + percentEncoded(picture.path), "wagetick://app" + picture.path}) {
            SCOPED_TRACE(uri);
            Loaded loaded = load(uri);
            ASSERT_TRUE(loaded.finished);
            EXPECT_EQ(loaded.status, 200u);
            EXPECT_EQ(loaded.type, "image/webp");
            // EXPECT_TRUE is used so that a mismatch prints sizes instead of binary content.
            EXPECT_TRUE(loaded.bytes == expected)
                << "served " << loaded.bytes.size() << " bytes of " << expected.size();
        }
    }
}

// The index is the control case. The encoded slash is refused with 400 even though
// /assets/startup.js is a stored file, and the %00 case is refused with 400 instead of being
// answered as index.html or as missing.
TEST_F(StoredFileScheme, RefusesAnEncodedSlashOrNul) {
    const std::pair<std::string, guint> cases[] = {
        {"wagetick://app/index.html", 200},
        {"wagetick://app/assets%2Fstartup.js", 400},
        {"wagetick://app/index.html%00.webp", 400},
        {"wagetick://app/no-such-file.js", 404},
    };
    for (const auto& [uri, status] : cases) {
        SCOPED_TRACE(uri);
        Loaded loaded = load(uri);
        ASSERT_TRUE(loaded.finished);
        EXPECT_EQ(loaded.status, status);
    }
}

} // namespace
} // namespace wt
