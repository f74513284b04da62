/*
 * Answers the web view's requests for the application's scheme without holding up the event loop.
 * The scheme handler checks the address and packs a job into a GTask, a worker thread finds the
 * asset and prepares its policy, and the task's callback builds the response. The job belongs to
 * the task, while a reference to the request travels separately as the callback's data.
 */
#include "shell/gtk/gtk_asset_serving.hpp"

#include <optional>
#include <string>
#include <utility>

#include "app-config/asset_serving.hpp"
#include "shell/bridge_protocol.hpp"
#include "shell/gtk/glib_holders.hpp"

namespace quorvel::shell::gtk {
namespace {

// Written by the worker and read by `serve_done` after the task has returned, so it needs no lock.
// Its share of the context keeps the assets alive while the worker reads them.
struct ServeJob {
  std::shared_ptr<const AppContext> context;
  std::string path;
  std::optional<ServedAsset> served;
  std::string policy;  // set for HTML
};

// Leaves `served` empty when there is no asset table or no match; `serve_done` answers that as not
// found.
void serve_in_thread(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<ServeJob*>(data);
  // Decompression runs here, off the event loop: the checker's module is large.
  if (job->context->assets) job->served = find_served_asset(*job->context->assets, job->path);
  if (job->served && is_html_key(job->served->key)) {
    // One nonce goes into both the page and its policy; if they differed, the policy would block
    // the page's styles.
    std::string nonce = make_nonce();
    job->served->bytes = with_style_nonce(std::move(job->served->bytes), nonce);
    job->policy = policy_with_sources(job->context->content_security_policy,
                                      job->context->assets->digests(job->served->key), nonce);
  }
  // True means that the work is finished, not that an asset was found.
  g_task_return_boolean(task, TRUE);
}

// Finishes the request the task holds a reference to.
void serve_done(GObject*, GAsyncResult* result, gpointer data) {
  // Adopts the reference taken in `on_scheme_request`, so both ways out of this function drop it
  // once.
  auto request = GObjectRef<WebKitURISchemeRequest>::adopt(static_cast<WebKitURISchemeRequest*>(data));
  auto* job = static_cast<ServeJob*>(g_task_get_task_data(G_TASK(result)));
  if (!job->served) {
    GErrorOwned error(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", job->path.c_str()));
    webkit_uri_scheme_request_finish_error(request.get(), error.get());
    return;
  }
  // The bytes move to a heap string that the GBytes frees with its last reference, because the
  // stream may be read after this function returns. The data pointer is taken after the move,
  // since a short string keeps its text inside the object.
  auto* bytes = new std::string(std::move(job->served->bytes));
  GOwned<GBytes, g_bytes_unref> data_bytes(g_bytes_new_with_free_func(
      bytes->data(), bytes->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, bytes));
  auto stream = GObjectRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(data_bytes.get()));
  auto response = GObjectRef<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(data_bytes.get()))));
  std::string type = content_type_for(job->served->key);
  // Drops parameters: "text/html; charset=utf-8" becomes "text/html". Without a semicolon, `find`
  // gives `npos` and the whole type stays.
  std::string mime = type.substr(0, type.find(';'));
  webkit_uri_scheme_response_set_content_type(response.get(), mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& field : answer_headers(job->served->key, job->policy))
    soup_message_headers_append(headers, field.name.c_str(), field.value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request.get(), response.get());
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& context = *static_cast<const std::shared_ptr<const AppContext>*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // The null test comes first because a string view cannot be built from a null pointer. Blob
  // addresses are refused too, as `allow_blob` stays false.
  if (!uri || !is_app_address(uri)) {
    GErrorOwned error(g_error_new(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "outside the application"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto* job = new ServeJob{context, path ? path : "/", std::nullopt, {}};
  // The answer comes after this handler returns, so the request needs a reference of its own until
  // `serve_done`.
  auto task = GObjectRef<GTask>::adopt(
      g_task_new(nullptr, nullptr, &serve_done, GObjectRef<WebKitURISchemeRequest>::share(request).release()));
  g_task_set_task_data(task.get(), job, [](gpointer p) { delete static_cast<ServeJob*>(p); });
  // The running task holds its own reference, so the local one can go.
  g_task_run_in_thread(task.get(), &serve_in_thread);
}

}  // namespace

void serve_app_scheme(WebKitWebContext* web_context, std::shared_ptr<const AppContext> context) {
  // The heap-allocated shared pointer is the handler's data and is deleted when the registration
  // is dropped. `kAppScheme` views a string literal, so `data()` is null-terminated as the C call
  // requires.
  webkit_web_context_register_uri_scheme(
      web_context, kAppScheme.data(), &on_scheme_request, new std::shared_ptr<const AppContext>(std::move(context)),
      [](gpointer data) { delete static_cast<std::shared_ptr<const AppContext>*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme.data());
}

}  // namespace quorvel::shell::gtk
