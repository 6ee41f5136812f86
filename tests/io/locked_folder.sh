#!/usr/bin/env bash
# The folder of WritePlanFile.ReadOnlyDirectory, run by ctest as the fixture locked_folder: a
# folder the player may not write into (Program Files, a share mounted read-only), with Ann.txt
# ("old" and CR LF) in it. For a user who is not root its mode (0555) locks it; root may write
# whatever the mode says, so for root it is made immutable (chattr +i). Wine passes either on to
# a Windows program as a refusal. Where neither works (root on a filesystem without the
# immutable flag), the folder stays writable and the test skips, saying so.
#
# Usage: locked_folder.sh start|stop <folder>
# stop unlocks and removes the folder; so does start, for one that a killed run left locked.
set -euo pipefail
action=$1
folder=$2

unlock() {
    [ -e "$folder" ] || return 0
    chattr -i "$folder" 2>/dev/null || true
    chmod 755 "$folder"
    rm -rf "$folder"
}

case "$action" in
    start)
        unlock
        mkdir -p "$folder"
        printf 'old\r\n' >"$folder/Ann.txt"
        if [ "$(id -u)" -ne 0 ]; then
            chmod 555 "$folder"
        elif ! chattr +i "$folder"; then
            echo "locked_folder: chattr +i does not work here; the test will skip" >&2
        fi
        ;;
    stop) unlock ;;
    *) echo "usage: $0 start|stop <folder>" >&2; exit 2 ;;
esac
