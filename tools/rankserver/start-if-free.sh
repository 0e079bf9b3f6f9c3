#!/usr/bin/env bash
# Starts the local ranking server in the background unless something already listens on its
# port. Used by ./run; quiet, and never fails. The server is the one the game will talk to:
# ZUBAKKO_RANK_URL when set, else the build's ZB_RANK_URL, else the built-in default; nothing is
# started for a server on another machine. Its data lives in
# ${XDG_DATA_HOME:-~/.local/share}/zubakko-rankserver, outside the repository.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${BUILD_DIR:-$root/build}/CMakeCache.txt
url=${ZUBAKKO_RANK_URL:-}
if [ -z "$url" ] && [ -f "$cache" ]; then
    url=$(sed -n 's/^ZB_RANK_URL:[A-Z]*=//p' "$cache" 2>/dev/null | head -n1)
fi
url=${url:-ftp://zubakko:donkan21@127.0.0.1:2121/public_html/rurederadi}
[ -x /usr/bin/python3 ] || exit 0
data=${XDG_DATA_HOME:-$HOME/.local/share}/zubakko-rankserver
# The URL's parts, one a line: host, port, user, password, folder. Fails for a server elsewhere,
# or when something answers on the port already.
read -r -d '' parse <<'PY'
import socket, sys
from urllib.parse import unquote, urlsplit
u = urlsplit(sys.argv[1])
host = u.hostname or ""
if u.scheme.lower() != "ftp" or host not in ("127.0.0.1", "localhost"):
    sys.exit(1)
port = u.port or 21
s = socket.socket()
s.settimeout(0.5)
if s.connect_ex(("127.0.0.1", port)) == 0:
    sys.exit(1)
print("127.0.0.1", port, unquote(u.username or "zubakko"), unquote(u.password or ""),
      unquote(u.path.lstrip("/")) or ".", sep="\n")
PY
parts=$(/usr/bin/python3 -c "$parse" "$url" 2>/dev/null) || exit 0
mapfile -t p <<<"$parts"
mkdir -p "$data" 2>/dev/null || exit 0
nohup /usr/bin/python3 "$here/rankserver.py" --host "${p[0]}" --port "${p[1]}" \
    --user "${p[2]}" --password "${p[3]}" --dir "${p[4]}" --root "$data/home" \
    >>"$data/server.log" 2>&1 </dev/null &
exit 0
