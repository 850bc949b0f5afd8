/*
 * Fetches a short answer on the event loop and, when the caller's predicate accepts it, shows a
 * link to the fetched address. finished is emitted after every fetch that was started.
 */
#include "ui/UpdateNotice.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace qm {
namespace {

constexpr int kTimeoutMs = 3000;
constexpr qint64 kLargestAnswer = 1024;  // a version number, not a page

}  // namespace

UpdateNotice::UpdateNotice(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::RichText);
    hide();
}

bool UpdateNotice::fetch(const QString& address, std::function<bool(std::string_view)> announces) {
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) return false;
    // Made on the first fetch and reused.
    if (!network_) network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, announces = std::move(announces)] {
        // deleteLater, because the reply is still emitting this signal.
        reply->deleteLater();
        // At most 1024 bytes are read; an error gives an empty answer, which still goes to
        // announces.
        const QByteArray answer = reply->error() == QNetworkReply::NoError ? reply->read(kLargestAnswer) : QByteArray();
        if (announces && announces(std::string_view(answer.constData(), static_cast<size_t>(answer.size())))) {
            setText(
                QString("<a href=\"%1\">%2</a>").arg(url.toString().toHtmlEscaped(), QString::fromUtf8("发现新版本")));
            setOpenExternalLinks(true);
            show();
        }
        emit finished();
    });
    return true;
}

}  // namespace qm
