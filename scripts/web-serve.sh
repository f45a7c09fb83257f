#!/usr/bin/env bash
# Serves the page that scripts/web-build.sh built in build-web/ on this machine only:
#   scripts/web-serve.sh [PORT]     (8080 when no port is given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8080}
if [ ! -f "$root/build-web/index.html" ]; then
    echo "web-serve: there is no page in build-web/: run scripts/web-build.sh first" >&2
    exit 1
fi
echo "web-serve: open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/build-web"
