// Starts a program and reports how long it takes until its window is mapped and until the window
// is first painted, to the millisecond. Polling with xdotool cannot do that: `search --sync` looks
// twice a second, and every X client that starts takes tens of milliseconds here. This one listens
// to the root window instead, and to the X Damage extension for the first drawing into the window.
//
//   quillmark_window_timer [--timeout SECONDS] TITLE PROGRAM [ARGS...]
//
// Prints "mapped <ms> <window id> <ms to first paint>" once a top-level window titled exactly
// TITLE is mapped and has been drawn into (the last figure is -1 when the timer was built without
// the Damage extension, or nothing was drawn within a few seconds), then waits for the program to
// end and exits with its status. The caller closes the window (the DISPLAY must be one without a
// window manager, so the program's own window is a child of the root). Exits 124 when no such
// window appears in time (the program is then killed).

#include "x_window_title.h"
#include <X11/Xatom.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#ifdef QUILLMARK_HAVE_XDAMAGE
#include <X11/extensions/Xdamage.h>
#endif

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int ignoreErrors(Display *, XErrorEvent *) { return 0; } // a window may vanish meanwhile

} // namespace

int main(int argc, char **argv)
{
    int arg = 1;
    double timeoutSeconds = 30;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--timeout") == 0) {
        timeoutSeconds = std::atof(argv[arg + 1]);
        arg += 2;
    }
    if (argc - arg < 2) {
        std::fprintf(stderr, "usage: %s [--timeout SECONDS] TITLE PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const std::string wanted = argv[arg];
    char **command = argv + arg + 1;

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open display %s\n", std::getenv("DISPLAY"));
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }

    // Every top-level window gets a damage record as soon as it is created, before it can be
    // mapped and painted; the first damage after the map of the window wanted is its first paint.
#ifdef QUILLMARK_HAVE_XDAMAGE
    int damageEvent = 0, damageError = 0;
    const bool damage = XDamageQueryExtension(display, &damageEvent, &damageError);
#else
    const bool damage = false;
#endif
    auto elapsed = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };

    const int fd = ConnectionNumber(display);
    Window mapped = None;
    double mappedMs = 0;
    double paintedMs = -1;
    bool done = false;
    while (!done) {
        while (!done && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
#ifdef QUILLMARK_HAVE_XDAMAGE
            if (damage && event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
                continue;
            }
            if (damage && event.type == damageEvent + XDamageNotify) {
                const auto &notify = reinterpret_cast<const XDamageNotifyEvent &>(event);
                if (mapped != None && notify.drawable == mapped) {
                    paintedMs = elapsed();
                    done = true;
                }
                continue;
            }
#endif
            if (mapped != None || event.type != MapNotify || event.xmap.override_redirect)
                continue;
            if (windowTitle(display, event.xmap.window) != wanted)
                continue;
            mapped = event.xmap.window;
            mappedMs = elapsed();
            done = !damage;
        }
        if (done)
            break;
        // After the map, a few seconds for the first paint; before it, the whole timeout.
        const double left =
            mapped != None ? mappedMs + 5000 - elapsed() : timeoutSeconds * 1000 - elapsed();
        int status = 0;
        if (mapped != None && left <= 0)
            break; // mapped but never drawn into: the paint figure stays -1
        if (left <= 0 || waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "no window titled \"%s\" appeared\n", wanted.c_str());
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return 124;
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, int(std::min(left, 100.0)));
    }
    std::printf("mapped %.1f 0x%lx %.1f\n", mappedMs, mapped, paintedMs);
    std::fflush(stdout);
    XCloseDisplay(display);

    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
