#!/usr/bin/env bash
# The printer of the Windows print test (test_print_cups under Wine), run by ctest as the fixture
# windows_cups: a CUPS server with its own configuration, spool and socket (<folder>/cups.sock)
# and a cups-pdf printer "PDF" as its default printer. Wine's print spooler hands the jobs to it.
# A watcher reads every PDF that cups-pdf writes for this run, since the test under Wine cannot
# run Linux programs and read their output: <folder>/printed/<n>.txt (pdftotext -layout),
# <n>.pages (the number of pages) and <n>.bands (for each page one line: the rows of ink, each as
# "top-bottom" in points from the top of the page), then <n>.done.
#
# Usage: cups_fixture.sh start|stop <folder>
# Where CUPS or cups-pdf is missing, or not run as root (cups-pdf needs a server started as root),
# start leaves the reason in <folder>/missing and the test skips.
set -euo pipefail
action="$1"
folder="$2"
cupsd=/usr/sbin/cupsd
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

stop() {
    local pid
    for name in watcher server; do
        if [ -f "$folder/$name.pid" ]; then
            pid=$(cat "$folder/$name.pid")
            kill "$pid" 2>/dev/null || true
            # cupsd writes its cache as it ends: the folder can go once it has ended.
            timeout 60 tail --pid="$pid" -f /dev/null 2>/dev/null || true
        fi
    done
    if [ -f "$folder/title" ] && [ -f "$folder/outdir" ]; then
        rm -f "$(cat "$folder/outdir")"/*"$(cat "$folder/title")"*.pdf
    fi
    rm -rf "$folder"
}

case "$action" in
    stop)
        stop
        exit 0
        ;;
    start) ;;
    *) echo "usage: $0 start|stop <folder>" >&2; exit 2 ;;
esac

stop
mkdir -p "$folder"
missing() {
    echo "$*" > "$folder/missing"
    exit 0
}
[ -x "$cupsd" ] || missing "cupsd is not installed (package cups)"
[ -x /usr/lib/cups/backend/cups-pdf ] && [ -f "$ppd" ] ||
    missing "cups-pdf is not installed (package printer-driver-cups-pdf)"
command -v pdftotext >/dev/null || missing "pdftotext is missing (package poppler-utils)"
command -v convert >/dev/null || missing "convert is missing (package imagemagick)"
[ "$(id -u)" -eq 0 ] || missing "cups-pdf needs a CUPS server started as root; run the tests as root"

# The filters run as user lp and must reach the spool and make their files in tmp.
chmod 755 "$folder"
mkdir -p "$folder"/{etc/ppd,spool,cache,state,tmp,log,printed}
chmod 1777 "$folder/tmp"
socket="$folder/cups.sock"
cat > "$folder/etc/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
WebInterface No
Browsing Off
BrowseLocalProtocols none
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$folder/etc/cups-files.conf" <<CONF
ServerRoot $folder/etc
RequestRoot $folder/spool
CacheDir $folder/cache
StateDir $folder/state
TempDir $folder/tmp
ErrorLog $folder/log/error_log
AccessLog $folder/log/access_log
PageLog $folder/log/page_log
Printcap $folder/printcap
SystemGroup root
FileDevice No
CONF
setsid "$cupsd" -f -c "$folder/etc/cupsd.conf" -s "$folder/etc/cups-files.conf" \
    </dev/null >"$folder/log/cupsd.out" 2>&1 &
echo $! > "$folder/server.pid"
# lpstat -r exits with 0 whether the scheduler runs or not: only its answer tells.
for _ in $(seq 1200); do # up to two minutes on a busy machine
    [ -S "$socket" ] &&
        [ "$(LC_ALL=C lpstat -h "$socket" -r 2>/dev/null)" = "scheduler is running" ] && break
    sleep 0.1
done
# The default renderer gives PDF files whose text pdftotext cannot read; a job that fails ends at
# once rather than stopping the printer.
if ! { lpadmin -h "$socket" -p PDF -v cups-pdf:/ -E -P "$ppd" &&
       lpadmin -h "$socket" -p PDF -o pdftops-renderer-default=pdftocairo &&
       lpadmin -h "$socket" -p PDF -o printer-error-policy=abort-job &&
       lpadmin -h "$socket" -d PDF; }; then
    echo "the CUPS server did not come up: $(tail -c 2000 "$folder/log/error_log" 2>/dev/null)" >&2
    stop
    exit 1
fi

# Where cups-pdf puts the jobs of this user: its "Out" setting, ${HOME} and ${USER} filled in.
out='/var/spool/cups-pdf/${USER}'
if [ -f /etc/cups/cups-pdf.conf ]; then
    out="$(sed -n 's/^[[:space:]]*Out[[:space:]]\+\(.*[^[:space:]]\)[[:space:]]*$/\1/p' \
        /etc/cups/cups-pdf.conf | tail -n 1)"
fi
user="$(id -un)"
home="$(getent passwd "$user" | cut -d: -f6)"
out="${out//\$\{HOME\}/$home}"
out="${out//\$\{USER\}/$user}"
mkdir -p "$out"
echo "$out" > "$folder/outdir"
# The test names its jobs with this, so that the watcher takes only this run's PDFs.
title="quillmark-windows-print-$$"
echo "$title" > "$folder/title"

(
    n=0
    declare -A seen=()
    while sleep 0.2; do
        for pdf in "$out"/*"$title"*.pdf; do
            [ -f "$pdf" ] && [ -z "${seen[$pdf]:-}" ] || continue
            # cups-pdf writes the file in place, and the job is done once the server holds no
            # job that has not completed (a file that merely stops growing for a moment may be a
            # busy machine's pause).
            until jobs="$(lpstat -h "$socket" -o 2>/dev/null)" && [ -z "$jobs" ]; do
                sleep 0.2
            done
            seen[$pdf]=1
            n=$((n + 1))
            pdftotext -layout "$pdf" "$folder/printed/$n.txt"
            pdfinfo "$pdf" | sed -n 's/^Pages:[[:space:]]*//p' > "$folder/printed/$n.pages"
            # At 72 dots per inch a row of pixels is a point; a page shrunk to one column
            # holds the ink of each row.
            pdftoppm -r 72 -gray "$pdf" "$folder/printed/$n-page"
            : > "$folder/printed/$n.bands"
            for page in "$folder/printed/$n-page"*.pgm; do
                convert "$page" -resize '1x!' -depth 8 txt:- |
                    sed -n 's/^0,\([0-9]*\):.*gray(\([0-9]*\)).*/\1 \2/p' |
                    awk 'BEGIN { top = -1 }
                         { dark = $2 < 250
                           if (dark && top < 0) top = $1
                           if (!dark && top >= 0) { printf "%d-%d ", top, $1 - 1; top = -1 } }
                         END { print "" }' >> "$folder/printed/$n.bands"
                rm -f "$page"
            done
            rm -f "$pdf"
            touch "$folder/printed/$n.done"
        done
    done
) </dev/null >"$folder/log/watcher.out" 2>&1 &
echo $! > "$folder/watcher.pid"
