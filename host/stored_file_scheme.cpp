/*
 * Answers the custom scheme from the stored files. serve() checks the origin, turns the rest of
 * the address into a stored-file path, reads that file and answers through respond(), which builds
 * the WebKit response with its media type and headers. The policy registered once stays with the
 * context and goes only on .html answers.
 */
#include "host/stored_file_scheme.hpp"

#include "host/gobject_ptr.hpp"
#include "host/request_path.hpp"
#include "host/stored_files.hpp"

#include <libsoup/soup.h>

#include <string_view>

namespace wt {

namespace {

void respond(WebKitURISchemeRequest* request, int status, std::string bytes, std::string_view type,
             const std::string* contentPolicy) {
    // Read before bytes is moved from.
    auto size = static_cast<gint64>(bytes.size());
    // The bytes move to the heap and GBytes' free function deletes them once the stream lets go,
    // so no copy is made.
    auto* heap = new std::string(std::move(bytes));
    GBytes* data = g_bytes_new_with_free_func(
        heap->data(), heap->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, heap);
    auto stream = adoptRef(g_memory_input_stream_new_from_bytes(data));
    // The stream holds its own reference to the bytes, so this one is dropped.
    g_bytes_unref(data);
    auto response = adoptRef(webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
    // The header set replaces what set_content_type gave, so the type goes into both.
    const std::string mediaType(type);
    webkit_uri_scheme_response_set_content_type(response.get(), mediaType.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", mediaType.c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    if (contentPolicy)
        soup_message_headers_append(headers, "Content-Security-Policy", contentPolicy->c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
    const auto* contentPolicy = static_cast<const std::string*>(data);
    // The path is taken from the address as sent, still percent-encoded, so it is decoded once.
    std::string_view uri = webkit_uri_scheme_request_get_uri(request);
    if (!uri.starts_with(appOrigin)) {
        respond(request, 404, "not found", "text/plain; charset=utf-8", nullptr);
        return;
    }
    auto path = storedFilePathOf(uri.substr(appOrigin.size()));
    if (!path) {
        respond(request, 400, path.error().message, "text/plain; charset=utf-8", nullptr);
        return;
    }
    auto bytes = readStoredFile(*path);
    if (!bytes) {
        const bool missing = bytes.error().code == ErrorCode::notFound;
        // A missing file is 404; a damaged one is 500 with its message.
        respond(request, missing ? 404 : 500, missing ? "not found" : bytes.error().message,
                "text/plain; charset=utf-8", nullptr);
        return;
    }
    respond(request, 200, std::move(bytes.value()), contentTypeFor(*path),
            path->ends_with(".html") ? contentPolicy : nullptr);
}

} // namespace

void registerStoredFileScheme(WebKitWebContext* context, std::string contentPolicy) {
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Secure and CORS-enabled, so the page's module scripts and 'self' work as on https.
    webkit_security_manager_register_uri_scheme_as_secure(security, schemeName);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, schemeName);
    // The heap copy of the policy is deleted through the destroy function passed with it.
    webkit_web_context_register_uri_scheme(context, schemeName, serve,
                                           new std::string(std::move(contentPolicy)),
                                           [](gpointer p) { delete static_cast<std::string*>(p); });
}

} // namespace wt
