/*
 * Serves outside programs' request files on the window thread. tick scans the folder in
 * kExchangeRequests order, complete decides whether a request is ready, serve sends it to the get,
 * put or action handler, and answer hands the reply bytes to the AnswerWriter. A put request is
 * served only after it has been seen with the same FileStamp on two ticks in a row, which pending_
 * tracks. Text leaves as Ansi in the settings' code page, or as UTF-8 behind a byte-order mark
 * when Ansi would lose characters. Markers go through the same writer, and programEnding waits for
 * it to finish.
 */
#include "extensions/PluginExchange.h"

#include "base/AnsiText.h"
#include "codec/TextCodec.h"
#include "settings/HabitStore.h"
#include "settings/PathText.h"
#include "settings/SettingsStore.h"

namespace qm {

PluginExchange::PluginExchange(ExchangeHost& host, const SettingsStore& settings) : host_(host), settings_(settings) {}

bool PluginExchange::enabled() const {
    return settings_.flag(SettingKey::PluginExchange);
}

std::string PluginExchange::decodePutRequest(std::string_view bytes, const SettingsStore& settings, DetectRule rule) {
    const int codePage = settings.integer(SettingKey::AnsiCodePage);
    // The encoding is detected under the given rule, and the configured code page is passed for
    // Ansi input.
    return TextCodec::decode(bytes, TextCodec::detect(bytes, rule), codePage).utf8;
}

std::string PluginExchange::encodeAnswer(std::string_view utf8, const SettingsStore& settings) {
    const int codePage = settings.integer(SettingKey::AnsiCodePage);
    // Strict encoding reports whether any character has no Ansi form: ASCII text always fits,
    // while a character the code page lacks sends the answer down the UTF-8 path.
    EncodedText ansi = TextCodec::encode(utf8, TextEncoding::Ansi, codePage, EncodingStrategy::Strict);
    if (ansi.lossless()) return std::move(ansi.bytes);
    // The answer is the mark's bytes followed by the unchanged UTF-8 input.
    std::string marked(byteOrderMark(TextEncoding::Utf8));
    return marked.append(utf8);
}

void PluginExchange::tick() {
    if (!enabled()) {
        // Whatever was seen before the switch went off is looked at afresh.
        pending_.clear();
        return;
    }
    // Re-entry from a nested event loop returns at once. The Reset guard clears ticking_ on every
    // way out, including the early return when the folder cannot be prepared.
    if (ticking_) return;
    ticking_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{ticking_};

    // The folder is opened again at each tick, and the tick does nothing if prepare fails.
    ExchangeFolder folder(ExchangeFolder::defaultPath());
    if (!folder.prepare()) return;
    for (const ExchangeRequest& request : kExchangeRequests) {
        std::optional<FileStamp> stamp = folder.stamp(request.request);
        if (!stamp) {
            // A vanished request forgets its stamp, so if it comes back it must again stay
            // unchanged for a tick.
            pending_.erase(request.id);
            continue;
        }
        // Several requests can be served in one tick, in table order. A get lying beside a put is
        // therefore answered before the put changes the text.
        if (complete(request, *stamp)) serve(folder, request);
    }
}

bool PluginExchange::complete(const ExchangeRequest& request, const FileStamp& stamp) {
    // Requests without text are served at the first tick they exist.
    if (!request.carriesText) return true;
    auto seen = pending_.find(request.id);
    // A put first seen at tick 1 has its stamp stored and is served at tick 2 if it is unchanged.
    // If it grew in between, the new stamp is stored and it waits another tick.
    if (seen != pending_.end() && seen->second == stamp) {
        pending_.erase(seen);
        return true;
    }
    pending_[request.id] = stamp;
    return false;
}

void PluginExchange::serve(const ExchangeFolder& folder, const ExchangeRequest& request) {
    switch (request.id) {
        case ExchangeRequestId::GetTxtName:
        case ExchangeRequestId::GetTxt:
        case ExchangeRequestId::GetAtxt:
        case ExchangeRequestId::GetCode:
        case ExchangeRequestId::GetCodePage:
        case ExchangeRequestId::GetOtxt:
            serveGet(folder, request);
            return;
        case ExchangeRequestId::PutTxt:
        case ExchangeRequestId::PutAtxt:
        case ExchangeRequestId::PutCode:
        case ExchangeRequestId::PutA:
        case ExchangeRequestId::PutZ:
            servePut(folder, request);
            return;
        case ExchangeRequestId::ExCopy:
        case ExchangeRequestId::ExPut:
        case ExchangeRequestId::ExAll:
        case ExchangeRequestId::ExSave:
        case ExchangeRequestId::ExSaveAs:
            serveAction(folder, request);
            return;
    }
}

// The answer is handed to the writer after the request has been removed, so
// a client that sees the answer may at once write its next request under
// the same name without the program removing it unserved.
void PluginExchange::answer(const ExchangeFolder& folder, const ExchangeRequest& request, std::string bytes) {
    // The file is written on the writer's thread, so this returns before the answer exists on
    // disk.
    writer_.write(folder.file(request.answer), std::move(bytes));
}

// Remove the request, then write the answer.
void PluginExchange::serveGet(const ExchangeFolder& folder, const ExchangeRequest& request) {
    folder.remove(request.request);
    switch (request.id) {
        case ExchangeRequestId::GetTxtName:
            answer(folder, request, pathToAnsiText(host_.documentPath()));
            return;
        case ExchangeRequestId::GetTxt:
            answer(folder, request, encodeAnswer(host_.wholeTextUtf8(), settings_));
            return;
        case ExchangeRequestId::GetAtxt:
            answer(folder, request, encodeAnswer(host_.selectedTextUtf8(), settings_));
            return;
        case ExchangeRequestId::GetCode:
            // The answer is the integer value of the host's encoding enum, as decimal text.
            answer(folder, request, std::to_string(static_cast<int>(host_.documentEncoding())));
            return;
        case ExchangeRequestId::GetCodePage:
            answer(folder, request, std::to_string(settings_.integer(SettingKey::AnsiCodePage)));
            return;
        case ExchangeRequestId::GetOtxt: {
            // The only request that may go unanswered: without a file there is nothing to copy.
            std::filesystem::path document = host_.documentPath();
            if (document.empty()) return;
            // A negative value means the copy could not be opened. The request is already removed,
            // so it stays unanswered.
            int source = ExchangeFolder::openSnapshot(document);
            if (source >= 0) writer_.copy(folder.file(request.answer), source);
            return;
        }
        default:
            return;
    }
}

// Read, remove the request, act, write the answer (the request's text).
// The request goes before the action: an editor killed while acting (a
// save-as dialog open) must not find it again at its next start.
void PluginExchange::servePut(const ExchangeFolder& folder, const ExchangeRequest& request) {
    std::string bytes;
    // A request that cannot be read changes nothing, and still gets its
    // (empty) answer so that the client is released.
    bool readable = folder.read(request.request, bytes);
    folder.remove(request.request);
    // Decoding uses the user's detection habit, not the default rule.
    std::string text = readable ? decodePutRequest(bytes, settings_, detectRule(HabitStore::global())) : std::string();
    if (readable) {
        switch (request.id) {
            case ExchangeRequestId::PutTxt:
                host_.setWholeTextUtf8(text);
                break;
            case ExchangeRequestId::PutAtxt:
                host_.replaceSelectionUtf8(text);
                break;
            case ExchangeRequestId::PutCode:
                // Only the leading number counts, so a text of "3\r\n" selects encoding 3.
                host_.selectSaveEncoding(static_cast<int>(ansi::leadingNumber(text)));
                break;
            case ExchangeRequestId::PutA:
                // PutA and PutZ rebuild the whole text by joining, so existing "b" with a PutA of
                // "a" becomes "ab".
                host_.setWholeTextUtf8(text + host_.wholeTextUtf8());
                break;
            case ExchangeRequestId::PutZ:
                host_.setWholeTextUtf8(host_.wholeTextUtf8() + text);
                break;
            default:
                break;
        }
    }
    // The answer is the decoded text encoded again, empty when the request was unreadable.
    // PutCode's answer is always empty.
    answer(folder, request, request.id == ExchangeRequestId::PutCode ? std::string() : encodeAnswer(text, settings_));
}

// Remove the request, act, write the (empty) answer.
void PluginExchange::serveAction(const ExchangeFolder& folder, const ExchangeRequest& request) {
    folder.remove(request.request);
    switch (request.id) {
        case ExchangeRequestId::ExCopy:
            host_.copySelection();
            break;
        case ExchangeRequestId::ExPut:
            host_.pasteAtCaret();
            break;
        case ExchangeRequestId::ExAll:
            host_.selectAll();
            break;
        case ExchangeRequestId::ExSave:
            host_.save();
            break;
        case ExchangeRequestId::ExSaveAs:
            host_.saveAs();
            break;
        default:
            break;
    }
    // The empty answer is written even when the host action did nothing.
    answer(folder, request, {});
}

void PluginExchange::writeMarker(ExchangeMarker marker) {
    // While the exchange is off, no marker is written.
    if (!enabled()) return;
    ExchangeFolder folder(ExchangeFolder::defaultPath());
    if (!folder.prepare()) return;
    // The empty content replaces any earlier marker of the same name.
    writer_.write(folder.file(markerFileName(marker)), {});
}

void PluginExchange::writeMarker(std::string_view fileName) {
    // Names must match exactly, so an unknown name writes nothing.
    for (ExchangeMarker marker : {ExchangeMarker::Open, ExchangeMarker::New, ExchangeMarker::Do, ExchangeMarker::Exit})
        if (markerFileName(marker) == fileName) writeMarker(marker);
}

void PluginExchange::programEnding() {
    writeMarker(ExchangeMarker::Exit);
    // The wait makes sure exit.end and every earlier answer are on disk before teardown goes on.
    writer_.waitIdle();
}

}  // namespace qm
