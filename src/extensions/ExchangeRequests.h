#pragma once
// The request files of the plug-in exchange, in the order in which one tick
// examines them, with the answer file each one gets, and the marker files.

#include <array>
#include <string_view>

namespace qm {

enum class ExchangeRequestId {
    GetTxtName,   // the document's path
    GetTxt,       // the whole text
    GetAtxt,      // the selected text
    GetCode,      // the document's encoding number
    GetCodePage,  // the ANSI code page of the settings
    GetOtxt,      // a copy of the document's file
    PutTxt,       // replace the whole text
    PutAtxt,      // replace the selection
    PutCode,      // choose the save encoding
    PutA,         // put text in front of the text
    PutZ,         // put text after the text
    ExCopy,       // selection to the clipboard
    ExPut,        // paste at the caret
    ExAll,        // select all
    ExSave,       // save
    ExSaveAs,     // save as
};

struct ExchangeRequest {
    ExchangeRequestId id;
    std::string_view request;  // file name of the request
    std::string_view answer;   // file name of the answer
    // The request's content is read (put requests); the content of the
    // others is ignored, so they are complete as soon as they exist.
    bool carriesText;
};

inline constexpr std::array<ExchangeRequest, 16> kExchangeRequests{{
    {ExchangeRequestId::GetTxtName, "get_txtname.fas", "txtname.txt", false},
    {ExchangeRequestId::GetTxt, "get_txt.fas", "txt.txt", false},
    {ExchangeRequestId::GetAtxt, "get_atxt.fas", "atxt.txt", false},
    {ExchangeRequestId::GetCode, "get_code.fas", "code.txt", false},
    {ExchangeRequestId::GetCodePage, "get_codepage.fas", "codepage.txt", false},
    {ExchangeRequestId::GetOtxt, "get_otxt.fas", "otxt.txt", false},
    {ExchangeRequestId::PutTxt, "put_txt.fas", "put_txt.end", true},
    {ExchangeRequestId::PutAtxt, "put_atxt.fas", "put_atxt.end", true},
    {ExchangeRequestId::PutCode, "put_code.fas", "put_code.end", true},
    {ExchangeRequestId::PutA, "put_a.fas", "put_a.end", true},
    {ExchangeRequestId::PutZ, "put_z.fas", "put_z.end", true},
    {ExchangeRequestId::ExCopy, "Ex_copy.fas", "Ex_copy.end", false},
    {ExchangeRequestId::ExPut, "Ex_put.fas", "Ex_put.end", false},
    {ExchangeRequestId::ExAll, "Ex_all.fas", "Ex_all.end", false},
    {ExchangeRequestId::ExSave, "Ex_save.fas", "Ex_save.end", false},
    {ExchangeRequestId::ExSaveAs, "Ex_savesa.fas", "Ex_savesa.end", false},
}};

// Empty files the program drops into the folder when something happens.
enum class ExchangeMarker {
    Open,  // a document is about to be opened
    New,   // a new empty document was started
    Do,    // the editor's text changed
    Exit,  // the program is ending
};

constexpr std::string_view markerFileName(ExchangeMarker marker) {
    switch (marker) {
        case ExchangeMarker::Open:
            return "open.end";
        case ExchangeMarker::New:
            return "new.end";
        case ExchangeMarker::Do:
            return "do.end";
        case ExchangeMarker::Exit:
            return "exit.end";
    }
    return {};
}

}  // namespace qm
