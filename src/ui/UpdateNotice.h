#pragma once
// The hyperlink "发现新版本" in the status bar, hidden until a fetched
// version file announces a newer version. The fetch never blocks the
// window: it runs on the event loop and gives up after three seconds.

#include <QLabel>
#include <functional>
#include <string_view>

class QNetworkAccessManager;

namespace qm {

class UpdateNotice : public QLabel {
    Q_OBJECT
public:
    explicit UpdateNotice(QWidget* parent = nullptr);

    // Fetches `address` (http or https only; anything else, an empty address
    // included, fetches nothing) and shows the link when `announces` says
    // the answer names a newer version. A failed fetch shows nothing.
    // False when nothing is fetched (then `finished` is not emitted).
    bool fetch(const QString& address, std::function<bool(std::string_view answer)> announces);

signals:
    // The fetch ended, whatever its outcome.
    void finished();

private:
    QNetworkAccessManager* network_ = nullptr;
};

}  // namespace qm
