/*
 * Fetches a plain HTTP URL through the core HTTP client while keeping the event loop running, and
 * returns the body as a string.
 */
#include "gui/shell/update_client.h"

#include <QCoreApplication>

#include "core/net/http_get.h"

namespace mosaicor::gui {

QString httpGet(const QUrl& url, int timeoutMs) {
    // Only plain http URLs with a host are fetched; anything else returns an empty string, the
    // same result as a failed request.
    if (url.scheme() != "http" || url.host().isEmpty()) return {};
    HttpRequest request;
    request.host = url.host(QUrl::FullyEncoded).toStdString();
    request.port = static_cast<std::uint16_t>(url.port(80));
    request.target = (url.path(QUrl::FullyEncoded) + (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded) : QString()))
                         .toStdString();
    HttpGetOptions options;
    options.timeout = std::chrono::milliseconds(timeoutMs);
    // While waiting, events are processed except user input, so windows keep repainting but clicks
    // and keys wait until the request ends.
    options.idle = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    const std::optional<std::string> body = mosaicor::httpGet(request, options);
    // Each byte becomes one Latin-1 character; a missing body yields an empty string.
    return body ? QString::fromLatin1(body->data(), static_cast<qsizetype>(body->size())) : QString();
}

} // namespace mosaicor::gui
