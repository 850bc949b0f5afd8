#pragma once
// The folder exchange through which outside programs read and change the
// open document ("文件式交互"): a request file that appears in UserData/fas
// is carried out at the next timer tick, removed, and answered with a file
// of its own; marker files tell clients what happened in the editor.
//
// Everything runs on the window's thread, one tick per timer event, and
// nothing in a tick waits: requests are looked at once, files are written
// by the AnswerWriter's thread. The client's side of the contract is in
// docs/plugin-protocol.md.

#include <map>
#include <string>
#include <string_view>

#include "codec/TextCodec.h"
#include "extensions/AnswerWriter.h"
#include "extensions/ExchangeFolder.h"
#include "extensions/ExchangeHost.h"
#include "extensions/ExchangeRequests.h"

namespace qm {

class SettingsStore;

class PluginExchange {
public:
    // The timer period while the exchange is on.
    static constexpr int kTimerPeriodMs = 50;

    // Both are kept by reference; the switch "[路径自动检查]", the code page
    // and the conversion policy are read at the moment of use.
    PluginExchange(ExchangeHost& host, const SettingsStore& settings);
    PluginExchange(const PluginExchange&) = delete;
    PluginExchange& operator=(const PluginExchange&) = delete;

    bool enabled() const;

    // One tick of "文件交互式监视时钟": serves every complete request of the
    // folder in table order. Does nothing while the exchange is off, and
    // nothing when called again from inside a request (a save-as dialog
    // runs its own event loop while the timer keeps firing).
    //
    // A request is complete when it exists, for the requests whose content
    // is ignored, and when it is unchanged since the previous tick for the
    // put requests, so that a client still writing one is not served half of it.
    void tick();

    // Writes a marker (empty, over any previous one) while the exchange is on.
    void writeMarker(ExchangeMarker marker);
    // The same by file name ("open.end", "new.end", "do.end", "exit.end"),
    // as DocumentHooks::exchangeMarker reports it; other names are ignored.
    void writeMarker(std::string_view fileName);
    // The editor's change handler: do.end.
    void textChanged() { writeMarker(ExchangeMarker::Do); }
    // Teardown: exit.end, and every file still queued, written before it returns.
    void programEnding();

    // Waits until every answer and marker handed over so far is written.
    void waitForWrites() { writer_.waitIdle(); }

    // Put request text (any of the four encodings, told by TextCodec::detect
    // with the user's rule; Ansi in the settings' code page) as UTF-8.
    static std::string decodePutRequest(std::string_view bytes, const SettingsStore& settings,
                                        DetectRule rule = DetectRule::MarkThenContent);
    // A text answer: ANSI bytes in the settings' code page, as clients have
    // always read them, when the code page holds every character; otherwise
    // UTF-8 behind its byte-order mark, which says so and loses nothing.
    static std::string encodeAnswer(std::string_view utf8, const SettingsStore& settings);

private:
    // True when the request is to be served at this tick.
    bool complete(const ExchangeRequest& request, const FileStamp& stamp);
    void serve(const ExchangeFolder& folder, const ExchangeRequest& request);
    void serveGet(const ExchangeFolder& folder, const ExchangeRequest& request);
    void servePut(const ExchangeFolder& folder, const ExchangeRequest& request);
    void serveAction(const ExchangeFolder& folder, const ExchangeRequest& request);
    void answer(const ExchangeFolder& folder, const ExchangeRequest& request, std::string bytes);

    ExchangeHost& host_;
    const SettingsStore& settings_;
    // Put requests seen at the previous tick and not yet served.
    std::map<ExchangeRequestId, FileStamp> pending_;
    bool ticking_ = false;
    AnswerWriter writer_;
};

}  // namespace qm
