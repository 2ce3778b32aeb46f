/*
 * Builds the maker's site URL from the MOSAICOR_UPDATE_URL environment variable, or from a fixed
 * default when the variable is unset or empty. Page URLs are that base with a path appended.
 * LinkOpener turns a mouse-button release on the watched widget into opening its URL.
 */
#include "gui/shell/links.h"

#include <QDesktopServices>
#include <QEvent>

namespace mosaicor::gui {

QUrl makerSite() {
    const QByteArray configured = qgetenv("MOSAICOR_UPDATE_URL");
    return QUrl(configured.isEmpty() ? QStringLiteral("http://zorvex.example") : QString::fromUtf8(configured));
}

QString makerSiteLabel() { return makerSite().host(); }

QUrl makerUrl(const std::string& pathAndQuery) {
    // Strips a trailing slash from the base before appending, so a base ending in "/" followed by
    // "/page" does not give a double slash.
    return QUrl(makerSite().toString(QUrl::StripTrailingSlash) + QString::fromStdString(pathAndQuery));
}

bool LinkOpener::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && !url_.isEmpty()) {
        QDesktopServices::openUrl(url_);
        // Returning true consumes the release; with an empty URL, events pass through to the
        // widget unchanged.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace mosaicor::gui
