/*
 * Implements the native services the core awaits: message boxes, confirmation and saving a text
 * file. Every GTK call is posted to the main thread. onMainThread turns a start function that
 * takes a callback into an awaitable, which resumes on the core thread with the callback's value.
 * m_parent becomes the dialogs' parent. A SaveJob carries the request and completion until the
 * chooser answers. onSaveResponse writes only the chosen file and sorts GIO failures into the
 * program's error codes.
 */
#include "host/gtk_native_services.hpp"

#include "host/app_identity.hpp"
#include "host/gobject_ptr.hpp"
#include "host/main_context.hpp"

#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <functional>
#include <memory>

namespace wt {

namespace asio = boost::asio;

namespace {

using SaveResult = Result<SaveOutcome>;

// Runs `start` on the GTK main thread and resumes the awaiting coroutine on the core thread with
// the value `start`'s callback is given.
template <typename T, typename Start> asio::awaitable<T> onMainThread(asio::io_context& core, Start start) {
    // The completion handler goes behind a shared pointer, so the lambdas passed through
    // postToMain and into `start` only copy a pointer. `core` is captured by reference and must
    // outlive the call.
    co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(T)>(
        [&core, start = std::move(start)](auto handler) mutable {
            auto shared = std::make_shared<decltype(handler)>(std::move(handler));
            postToMain([&core, shared, start = std::move(start)]() mutable {
                start([&core, shared](T value) {
                    // The value is posted back, so the coroutine never resumes on the GTK thread.
                    asio::post(core,
                               [shared, value = std::move(value)]() mutable { (*shared)(std::move(value)); });
                });
            });
        },
        asio::use_awaitable);
}

void showMessageBox(GtkWindow* parent, const std::string& text, GtkButtonsType buttons,
                    std::function<void(bool ok)> done) {
    GtkWidget* dialog = gtk_message_dialog_new(
        parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        buttons == GTK_BUTTONS_OK ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION, buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), identity::productName.data());
    // The heap callback is owned by the signal connection. Its destroy notifier frees it when the
    // handler goes, including when the dialog is destroyed.
    auto* callback = new std::function<void(bool)>(std::move(done));
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog* self, int response, gpointer data) {
            auto* finish = static_cast<std::function<void(bool)>*>(data);
            // Leaving an empty function behind means `done` runs at most once, even if a response
            // is emitted again.
            auto run = std::exchange(*finish, nullptr);
            gtk_window_destroy(GTK_WINDOW(self));
            // Only OK counts as true; Cancel or closing the dialog gives false.
            if (run) run(response == GTK_RESPONSE_OK);
        }),
        callback, [](gpointer data, GClosure*) { delete static_cast<std::function<void(bool)>*>(data); },
        GConnectFlags(0));
    gtk_window_present(GTK_WINDOW(dialog));
}

// The program's code for a failed write, from GIO's: the one place the save dialog's failures are
// sorted.
ErrorCode errorCodeOfWrite(const GError* error) {
    // A missing error, or one from another domain, is treated as unavailable.
    if (!error || error->domain != G_IO_ERROR) return ErrorCode::unavailable;
    switch (error->code) {
    case G_IO_ERROR_PERMISSION_DENIED:
    case G_IO_ERROR_READ_ONLY: return ErrorCode::permissionDenied;
    case G_IO_ERROR_NO_SPACE: return ErrorCode::resourceExhausted;
    case G_IO_ERROR_INVALID_FILENAME:
    case G_IO_ERROR_FILENAME_TOO_LONG:
    case G_IO_ERROR_IS_DIRECTORY: return ErrorCode::invalidArgument;
    default: return ErrorCode::unavailable;
    }
}

struct SaveJob {
    SaveFileRequest request;
    std::function<void(SaveResult)> done;
};

void onSaveResponse(GtkNativeDialog* dialog, int response, gpointer data) {
    // Takes back ownership of the job handed over at connection, so it is freed on every return
    // path.
    std::unique_ptr<SaveJob> job(static_cast<SaveJob*>(data));
    // Adopts the chooser's initial reference, so the dialog is released when this handler returns.
    auto chooser = adoptRef(dialog);
    if (response != GTK_RESPONSE_ACCEPT) {
        job->done(SaveOutcome::cancelled);
        return;
    }
    // Only the file the user has just chosen is ever written.
    auto file = adoptRef(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)));
    if (!file) {
        job->done(failure(ErrorCode::internal, "no file was chosen"));
        return;
    }
    GError* error = nullptr;
    const auto& text = job->request.text;
    // An existing file is replaced in place, without a backup or etag check.
    if (!g_file_replace_contents(file.get(), text.data(), text.size(), nullptr, FALSE,
                                 G_FILE_CREATE_REPLACE_DESTINATION, nullptr, nullptr, &error)) {
        const ErrorCode code = errorCodeOfWrite(error);
        // Falls back to a fixed message when GIO gave no error object.
        std::string message = error ? error->message : "write failed";
        g_clear_error(&error);
        job->done(failure(code, std::move(message)));
        return;
    }
    job->done(SaveOutcome::saved);
}

} // namespace

void GtkNativeServices::message(std::string text) {
    postToMain(
        [this, text = std::move(text)] { showMessageBox(m_parent, text, GTK_BUTTONS_OK, [](bool) {}); });
}

asio::awaitable<bool> GtkNativeServices::confirm(std::string text) {
    co_return co_await onMainThread<bool>(
        m_core, [this, text = std::move(text)](std::function<void(bool)> done) {
            showMessageBox(m_parent, text, GTK_BUTTONS_OK_CANCEL, std::move(done));
        });
}

asio::awaitable<SaveResult> GtkNativeServices::saveTextFile(SaveFileRequest request) {
    co_return co_await onMainThread<SaveResult>(
        m_core, [this, request = std::move(request)](std::function<void(SaveResult)> done) mutable {
            GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
                request.title.c_str(), m_parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
            gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
            // An empty name leaves the chooser's default, and an empty extension adds no filter.
            if (!request.defaultName.empty()) {
                gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), request.defaultName.c_str());
            }
            if (!request.extension.empty()) {
                auto filter = adoptRef(gtk_file_filter_new());
                gtk_file_filter_set_name(filter.get(), request.filterName.c_str());
                gtk_file_filter_add_suffix(filter.get(), request.extension.c_str());
                gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter.get());
            }
            // onSaveResponse takes ownership of this job and frees it.
            auto* job = new SaveJob{std::move(request), std::move(done)};
            g_signal_connect(dialog, "response", G_CALLBACK(onSaveResponse), job);
            gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
        });
}

} // namespace wt
