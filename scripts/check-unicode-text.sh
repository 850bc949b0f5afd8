#!/usr/bin/env bash
# Fails when code under src/ sends the edited text through GBK. The text of
# the editor, the clipboard and the tool windows' text boxes is Unicode from
# end to end; GBK belongs only to the program's own files (SetMe.txt, INI
# files, tables) and to the exchange folder's ANSI answers, which encode
# with a check of their own.
#
# A line fails when it converts to GBK (utf8ToAnsi, toAnsi, a UTF-8 to Ansi
# conversion or encoding) and reads document text on the same line (the
# editor's text or selection, the clipboard's text, a text box's content),
# or when it names one of the Ansi accessors the editing layer no longer has.
set -euo pipefail
cd "$(dirname "$0")/.."

to_gbk='utf8ToAnsi\(|toAnsi\(|TextEncoding::Utf8,[[:space:]]*TextEncoding::Ansi|encode\([^;]*TextEncoding::Ansi'
document_text='wholeTextUtf8|selectedTextUtf8|rangeUtf8\(|textUtf8\(\)|[cC]lipboard[_A-Za-z]*(\.|->)text\(\)|toPlainText\(|toRawText\(|rawText\('
ansi_channel='wholeTextAnsi|selectedTextAnsi|setWholeTextAnsi|replaceSelectionAnsi|\btextAnsi\b|(editor|access)[_A-Za-z]*(\.|->)(wholeText|selectedText|replaceSelection|setText)\('

# Files that are allowed to, each with its reason. Keep this list short.
allowed=()

failed=0
while IFS= read -r -d '' file; do
    for skip in "${allowed[@]+"${allowed[@]}"}"; do [[ "$file" == "$skip" ]] && continue 2; done
    if hits=$(grep -nE "$to_gbk" "$file" | grep -E "$document_text"); then
        printf '%s: converts document text to GBK:\n%s\n' "$file" "$hits"
        failed=1
    fi
    if hits=$(grep -nE "$ansi_channel" "$file"); then
        printf '%s: uses an Ansi text accessor:\n%s\n' "$file" "$hits"
        failed=1
    fi
done < <(git ls-files -z -- 'src/*.cpp' 'src/*.h')
exit "$failed"
