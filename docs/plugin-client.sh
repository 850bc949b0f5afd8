#!/bin/sh
# A small client of Quillmere's plug-in exchange (see plugin-protocol.md).
#
#   plugin-client.sh FASDIR REQUEST [CONTENT]
#
# FASDIR   the exchange folder, UserData/fas beside the program
# REQUEST  a request name without ".fas": get_txt, put_a, Ex_save, ...
# CONTENT  for put requests: a file whose bytes are the request's text,
#          or "-" for standard input
#
# Prints the answer's bytes and removes the answer file. Exit status: 0
# answered, 1 no answer within QM_FAS_TIMEOUT seconds (default 10; the
# editor may be closed or its exchange switched off, and get_otxt is never
# answered for a document without a file), 2 wrong use.

set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 FASDIR REQUEST [CONTENT]" >&2
    exit 2
fi
dir=$1
request=$2
content=${3:-}

case $request in
    get_*) answer=${request#get_}.txt ;;
    put_* | Ex_*) answer=$request.end ;;
    *) echo "$0: unknown request $request" >&2; exit 2 ;;
esac

# A stale answer from an earlier client must not be taken for ours.
rm -f "$dir/$answer"

# The request is written under a name the editor ignores and renamed into
# place, so the editor never sees it half written.
part="$dir/.$request.$$.part"
if [ -z "$content" ]; then
    : > "$part"
elif [ "$content" = - ]; then
    cat > "$part"
elif [ -r "$content" ]; then
    cat "$content" > "$part"
else
    echo "$0: cannot read $content" >&2
    exit 2
fi
mv -f "$part" "$dir/$request.fas"

# Poll for the answer. It appears whole (the editor renames it into
# place) and only after the request has been removed.
timeout=${QM_FAS_TIMEOUT:-10}
waited=0
while [ ! -e "$dir/$answer" ]; do
    if [ "$waited" -ge $((timeout * 20)) ]; then
        exit 1
    fi
    sleep 0.05
    waited=$((waited + 1))
done
cat "$dir/$answer"
rm -f "$dir/$answer"
