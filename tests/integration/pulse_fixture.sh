#!/usr/bin/env bash
# The sound server of the Windows sound test (test_sound_pulse under Wine), run by ctest as the
# fixture windows_pulse: a PulseAudio server with its own runtime folder and home, its socket at
# <folder>/native, one null sink as the default sink, and parecord recording that sink into
# <folder>/heard.wav until the fixture ends.
#
# Usage: pulse_fixture.sh start|stop <folder>
# Where PulseAudio is not installed, start leaves the reason in <folder>/missing and the test skips.
set -euo pipefail
action="$1"
folder="$2"
rate=44100

stop() {
    local pid
    for name in recorder server; do
        if [ -f "$folder/$name.pid" ]; then
            pid=$(cat "$folder/$name.pid")
            kill "$pid" 2>/dev/null || true
            # Each writes into the folder as it ends: the folder can go once both have ended.
            timeout 60 tail --pid="$pid" -f /dev/null 2>/dev/null || true
        fi
    done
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
mkdir -p "$folder/home" "$folder/run"
for tool in pulseaudio pactl parecord; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (packages pulseaudio, pulseaudio-utils)" > "$folder/missing"
        exit 0
    fi
done

export HOME="$folder/home" XDG_RUNTIME_DIR="$folder/run" PULSE_SERVER="unix:$folder/native"
unset XDG_CONFIG_HOME PULSE_SINK PULSE_SOURCE
# Without a script no module runs unless named here; in particular nothing suspends the idle
# sink. The server and the recorder write nowhere that ctest reads, so it does not wait for them.
setsid pulseaudio -n --daemonize=no --system=false --exit-idle-time=-1 --use-pid-file=no \
    --realtime=no --high-priority=no --log-target=stderr --log-level=error \
    "--load=module-native-protocol-unix auth-anonymous=1 socket=$folder/native" \
    "--load=module-null-sink rate=$rate sink_name=qmtest" \
    </dev/null >"$folder/server.log" 2>&1 &
echo $! > "$folder/server.pid"
for _ in $(seq 1200); do # up to two minutes on a busy machine
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
if ! pactl set-default-sink qmtest; then
    echo "the sound server did not come up: $(cat "$folder/server.log")" >&2
    stop
    exit 1
fi

setsid parecord --latency-msec=20 --device=qmtest.monitor --file-format=wav --format=s16le \
    --channels=1 --rate=$rate "$folder/heard.wav" </dev/null >"$folder/recorder.log" 2>&1 &
echo $! > "$folder/recorder.pid"
# Data arriving shows the stream runs. An idle null sink renders in long blocks and may take up
# to 2 s to notice the recorder.
for _ in $(seq 1200); do # up to two minutes on a busy machine
    [ "$(stat -c %s "$folder/heard.wav" 2>/dev/null || echo 0)" -gt $((44 + rate / 5)) ] && exit 0
    sleep 0.1
done
echo "parecord records nothing: $(cat "$folder/recorder.log")" >&2
stop
exit 1
