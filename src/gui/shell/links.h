#pragma once

#include <QObject>
#include <QUrl>
#include <string>

#include "core/project/update_check.h"

namespace mosaicor::gui {

// The maker's web site: a placeholder host unless MOSAICOR_UPDATE_URL names another
// (tests point it at a server on 127.0.0.1).
QUrl makerSite();
QString makerSiteLabel();
QUrl makerUrl(const std::string& pathAndQuery);

// Opens the link in the desktop's browser when its label is clicked.
class LinkOpener : public QObject {
    Q_OBJECT
public:
    LinkOpener(QUrl url, QObject* parent) : QObject(parent), url_(std::move(url)) {}
    const QUrl& url() const { return url_; }
    // An empty URL makes the label an ordinary one.
    void setUrl(QUrl url) { url_ = std::move(url); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QUrl url_;
};

} // namespace mosaicor::gui
