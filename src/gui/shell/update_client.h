#pragma once

#include <QString>
#include <QUrl>

namespace mosaicor::gui {

// One HTTP/1.0 GET; the body of a 200 answer, or an empty text for any failure. The wait
// keeps the windows painted but takes no user input, and ends after `timeoutMs`.
QString httpGet(const QUrl& url, int timeoutMs = 5000);

} // namespace mosaicor::gui
