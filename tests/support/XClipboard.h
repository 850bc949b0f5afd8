#pragma once
// The real X clipboard in tests: xclip as the outside program that reads
// and writes it, while this process's window events keep running (reading
// a clipboard this process owns needs this process to answer).

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <functional>
#include <memory>
#include <string>

namespace qm::test {

inline bool runEventsUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

inline std::string xclipRead(const char* target = "UTF8_STRING") {
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", target});
    runEventsUntil([&] { return xclip.waitForFinished(10); });
    return xclip.readAllStandardOutput().toStdString();
}

// xclip in the foreground (-quiet) keeps serving the clipboard until another
// program takes it or the test ends.
class OutsideClipboard {
public:
    void write(const QByteArray& utf8, const char* target = "UTF8_STRING") {
        stop();
        process_ = std::make_unique<QProcess>();
        process_->start("xclip", {"-selection", "clipboard", "-quiet", "-i", "-t", target});
        process_->write(utf8);
        process_->closeWriteChannel();
        // Until Qt sees the new owner's content.
        const QString type = QString::fromLatin1(target) == "UTF8_STRING" ? "text/plain" : target;
        runEventsUntil([&] {
            const QMimeData* data = QApplication::clipboard()->mimeData();
            return data && data->hasFormat(type) && data->data(type) == utf8;
        });
    }
    void stop() {
        if (!process_) return;
        process_->kill();
        process_->waitForFinished(2000);
        process_.reset();
    }
    ~OutsideClipboard() { stop(); }

private:
    std::unique_ptr<QProcess> process_;
};

}  // namespace qm::test
