// Times a player's key presses from the press to the settled pixels, the way a player sees them:
// the key goes in through the X server (XTest) and the clock stops at the last drawing into any
// window of the display (X Damage) before the screen has been quiet for a while.
//
//   quillmark_action_timer [--rounds N] [--quiet MS] TARGET [TARGET...]
//
// A TARGET is DISPLAY,TITLE,KEY[,KEY...]: the window whose title ends with TITLE (a plan's name
// and unsaved mark come before "Quillmark 1.0") on that X display gets
// the keyboard focus at the start of each round, then the keys in turn ("alt+Down", "ctrl+z", "F2",
// "Return"). A key written "~alt+p" is pressed without timing it (to open a menu before the key
// that is measured), "~type:/tmp/plan.txt" types text the same way, "~focus" gives the
// window the focus again and "~focus:TITLE" gives it to the window whose title ends with TITLE
// (another window of the program). With several targets the
// rounds take turns (one for each target, and again), so that a busy moment of the machine falls
// on all of them. Each display should be a private one without a window manager, holding only
// the program measured.
//
// Prints, for each target, "TITLE: p50 <ms> p99 <ms> max <ms> (N presses, M without drawing)"
// and then every figure; a press that draws nothing within two seconds counts as without
// drawing. Exits 2 when a display or window cannot be found.

#include "x_window_title.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

int ignoreErrors(Display *, XErrorEvent *) { return 0; } // a window may vanish meanwhile

// A key with its modifiers, as keycodes; or text to type.
struct Key {
    std::vector<KeyCode> modifiers;
    KeyCode code = 0;
    bool timed = true;
    bool refocus = false;   // "~focus": the keyboard focus back to the target's window
    std::string focusTitle; // "~focus:TITLE": to this window instead
    std::vector<Key> typed; // "~type:TEXT": one key for each character
};

bool parseKey(Display *display, std::string text, Key &key)
{
    if (!text.empty() && text[0] == '~') {
        key.timed = false;
        text.erase(0, 1);
    }
    if (text == "focus" || text.rfind("focus:", 0) == 0) {
        key.refocus = true;
        key.focusTitle = text.size() > 6 ? text.substr(6) : std::string();
        return true;
    }
    if (text.rfind("type:", 0) == 0) {
        for (const char c : text.substr(5)) {
            const char *names[] = {"slash", "period", "underscore", "minus", "space"};
            const char chars[] = {'/', '.', '_', '-', ' '};
            std::string name(1, c);
            for (std::size_t i = 0; i < sizeof chars; ++i)
                if (c == chars[i])
                    name = names[i];
            Key k;
            if (c == '_' || (c >= 'A' && c <= 'Z'))
                name = std::string(c == '_' ? "shift+minus" : "shift+") +
                       (c == '_' ? std::string() : std::string(1, char(c - 'A' + 'a')));
            if (!parseKey(display, name, k))
                return false;
            key.typed.push_back(k);
        }
        return true;
    }
    const std::vector<std::string> parts = split(text, '+');
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string name = parts[i];
        if (i + 1 < parts.size()) {
            if (name == "ctrl")
                name = "Control_L";
            else if (name == "alt")
                name = "Alt_L";
            else if (name == "shift")
                name = "Shift_L";
        }
        const KeySym sym = XStringToKeysym(name.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (code == 0)
            return false;
        if (i + 1 < parts.size())
            key.modifiers.push_back(code);
        else
            key.code = code;
    }
    return true;
}

struct Target {
    std::string title;
    Display *display = nullptr;
    Window window = None;
    int damageEvent = 0;
    std::vector<Key> keys;
    std::vector<double> figures;
    int withoutDrawing = 0;
};

// Every top-level window of the display reports its drawing.
void watchDrawing(Target &t)
{
    Window root = DefaultRootWindow(t.display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    XSelectInput(t.display, root, SubstructureNotifyMask);
    if (XQueryTree(t.display, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            XDamageCreate(t.display, children[i], XDamageReportNonEmpty);
        XFree(children);
    }
}

Window findWindow(Display *display, const std::string &title)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr, found = None;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == None; ++i) {
            const std::string shown = windowTitle(display, children[i]);
            if (shown.size() >= title.size() &&
                shown.compare(shown.size() - title.size(), title.size(), title) == 0)
                found = children[i];
        }
        XFree(children);
    }
    return found;
}

// Handles the display's events until the screen has been quiet for `quiet` ms after its last
// drawing, or for `first` ms when nothing is drawn at all; returns the time of the last drawing
// (ms after `start`), or -1. New windows (a dialog, a drop-down) are watched too.
double untilQuiet(Target &t, Clock::time_point start, double first, double quiet)
{
    double last = -1;
    const int fd = ConnectionNumber(t.display);
    while (true) {
        while (XPending(t.display)) {
            XEvent event;
            XNextEvent(t.display, &event);
            if (event.type == CreateNotify) {
                XDamageCreate(t.display, event.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (event.type == t.damageEvent + XDamageNotify) {
                const auto &notify = reinterpret_cast<const XDamageNotifyEvent &>(event);
                XDamageSubtract(t.display, notify.damage, None, None);
                last = msSince(start);
            }
        }
        const double left = (last < 0 ? first : last + quiet) - msSince(start);
        if (left <= 0)
            return last;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, std::max(1, int(left)));
    }
}

void send(Display *display, const Key &key)
{
    for (const Key &k : key.typed)
        send(display, k);
    if (key.code == 0)
        return;
    for (KeyCode m : key.modifiers)
        XTestFakeKeyEvent(display, m, True, CurrentTime);
    XTestFakeKeyEvent(display, key.code, True, CurrentTime);
    XTestFakeKeyEvent(display, key.code, False, CurrentTime);
    for (auto m = key.modifiers.rbegin(); m != key.modifiers.rend(); ++m)
        XTestFakeKeyEvent(display, *m, False, CurrentTime);
    XFlush(display);
}

// One press: the key goes in, and the clock runs until the screen has been quiet for `quiet` ms.
void press(Target &t, const Key &key, double quiet)
{
    untilQuiet(t, Clock::now(), quiet, quiet); // nothing earlier is counted
    const Clock::time_point start = Clock::now();
    if (key.refocus) {
        const Window to = key.focusTitle.empty() ? t.window : findWindow(t.display, key.focusTitle);
        if (to != None)
            XSetInputFocus(t.display, to, RevertToParent, CurrentTime);
        XFlush(t.display);
    }
    send(t.display, key);
    const double last = untilQuiet(t, start, 2000, quiet);
    if (!key.timed)
        return;
    if (last < 0)
        ++t.withoutDrawing;
    else
        t.figures.push_back(last);
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const auto at = std::size_t(std::max(0.0, p / 100.0 * double(v.size()) - 1e-9));
    return v[std::min(at, v.size() - 1)];
}

} // namespace

int main(int argc, char **argv)
{
    int presses = 200;
    double quiet = 150;
    int arg = 1;
    for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
        if (std::strcmp(argv[arg], "--rounds") == 0)
            presses = std::atoi(argv[arg + 1]);
        else if (std::strcmp(argv[arg], "--quiet") == 0)
            quiet = std::atof(argv[arg + 1]);
        else
            break;
    }
    if (arg >= argc || presses <= 0) {
        std::fprintf(stderr, "usage: %s [--rounds N] [--quiet MS] DISPLAY,TITLE,KEY[,KEY...] ...\n",
                     argv[0]);
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    std::vector<Target> targets;
    for (; arg < argc; ++arg) {
        const std::vector<std::string> parts = split(argv[arg], ',');
        if (parts.size() < 3) {
            std::fprintf(stderr, "not DISPLAY,TITLE,KEY...: %s\n", argv[arg]);
            return 2;
        }
        Target t;
        t.title = parts[1];
        t.display = XOpenDisplay(parts[0].c_str());
        int damageError = 0, major = 0, minor = 0, xtestEvent = 0, xtestError = 0;
        if (!t.display || !XDamageQueryExtension(t.display, &t.damageEvent, &damageError) ||
            !XTestQueryExtension(t.display, &xtestEvent, &xtestError, &major, &minor)) {
            std::fprintf(stderr, "cannot use display %s (it needs Damage and XTest)\n",
                         parts[0].c_str());
            return 2;
        }
        for (std::size_t i = 2; i < parts.size(); ++i) {
            Key key;
            if (!parseKey(t.display, parts[i], key)) {
                std::fprintf(stderr, "unknown key %s\n", parts[i].c_str());
                return 2;
            }
            t.keys.push_back(key);
        }
        const Window window = findWindow(t.display, t.title);
        if (window == None) {
            std::fprintf(stderr, "no window titled \"%s\" on %s\n", t.title.c_str(),
                         parts[0].c_str());
            return 2;
        }
        watchDrawing(t);
        t.window = window;
        targets.push_back(std::move(t));
    }
    for (int i = 0; i < presses; ++i)
        for (Target &t : targets) {
            // Each round starts in the window named, whichever window the last one ended in.
            XSetInputFocus(t.display, t.window, RevertToParent, CurrentTime);
            XSync(t.display, False);
            for (const Key &key : t.keys)
                press(t, key, quiet);
        }

    for (const Target &t : targets)
        std::printf("%s: p50 %.1f p99 %.1f max %.1f (%zu presses, %d without drawing)\n",
                    t.title.c_str(), percentile(t.figures, 50), percentile(t.figures, 99),
                    percentile(t.figures, 100), t.figures.size(), t.withoutDrawing);
    for (const Target &t : targets) {
        std::printf("  %s:", t.title.c_str());
        for (double f : t.figures)
            std::printf(" %.1f", f);
        std::printf("\n");
    }
    for (Target &t : targets)
        XCloseDisplay(t.display);
    return 0;
}
