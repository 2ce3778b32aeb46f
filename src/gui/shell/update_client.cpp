#include "gui/shell/update_client.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace mosaicor::gui {

QString httpGet(const QUrl& url, int timeoutMs) {
    if (url.scheme() != "http" || url.host().isEmpty()) return {};
    QTcpSocket socket;
    QByteArray response;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected, [&] {
        const QByteArray target = url.path(QUrl::FullyEncoded).toUtf8() +
                                  (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toUtf8() : QByteArray());
        socket.write("GET " + (target.isEmpty() ? QByteArray("/") : target) +
                     " HTTP/1.0\r\nHost: " + url.host().toUtf8() + "\r\n\r\n");
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        response += socket.readAll();
        if (response.size() > 65536) loop.quit(); // a version answer is a few bytes
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHost(url.host(), static_cast<quint16>(url.port(80)));
    deadline.start(timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    response += socket.readAll();
    if (!deadline.isActive() && socket.state() != QAbstractSocket::UnconnectedState) return {};

    const qsizetype headerEnd = response.indexOf("\r\n\r\n");
    if (headerEnd < 0) return {};
    const QList<QByteArray> statusLine = response.left(response.indexOf("\r\n")).split(' ');
    if (statusLine.size() < 2 || statusLine[1] != "200") return {};
    return QString::fromLatin1(response.mid(headerEnd + 4));
}

} // namespace mosaicor::gui
