// A program that takes the X11 clipboard and then behaves as the test asks, as a hostile or a
// broken program would:
//   clipboard_owner silent        owns the clipboard and never answers a question
//   clipboard_owner stall-data    tells its formats (UTF8_STRING), never hands over the text
//   clipboard_owner huge          announces 100 MB in pieces (INCR), and sends 64 KiB pieces
//   clipboard_owner understated   the same, but announces 1 byte
//   clipboard_owner text TEXT     hands over TEXT as UTF8_STRING
//   clipboard_owner html HTML     offers only text/html and hands over HTML
//   clipboard_owner late TEXT     as text, but answers the first question only when the next
//                                 comes, just before it, and then with a refusal
// It prints "ready" once it owns the clipboard and "asked" for each question, and runs until it
// is killed.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

xcb_connection_t *c = nullptr;

xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

void notify(const xcb_selection_request_event_t *request, xcb_atom_t property)
{
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = request->time;
    n.requestor = request->requestor;
    n.selection = request->selection;
    n.target = request->target;
    n.property = property;
    xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&n));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    const std::string content = argc > 2 ? argv[2] : "";
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const xcb_atom_t targets = atom("TARGETS");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const xcb_atom_t html = atom("text/html");
    const xcb_atom_t incr = atom("INCR");
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    if (!owner || owner->owner != window)
        return 1;
    free(owner);
    std::puts("ready");
    std::fflush(stdout);

    const xcb_atom_t offered = mode == "html" ? html : utf8;
    // The question the late owner has not answered yet.
    bool holding = mode == "late";
    xcb_selection_request_event_t held{};
    // The requestor and property of a piece-by-piece transfer under way.
    xcb_window_t piecesTo = 0;
    xcb_atom_t piecesProperty = XCB_ATOM_NONE;
    const std::vector<char> piece(64 * 1024, 'x');
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_SELECTION_REQUEST) {
            std::puts("asked");
            std::fflush(stdout);
        }
        if (type == XCB_SELECTION_REQUEST && mode == "late" && held.response_type == 0) {
            held = *reinterpret_cast<const xcb_selection_request_event_t *>(event);
        } else if (type == XCB_SELECTION_REQUEST && mode != "silent") {
            const auto *r = reinterpret_cast<const xcb_selection_request_event_t *>(event);
            if (holding) {
                notify(&held, XCB_ATOM_NONE);
                holding = false;
            }
            if (r->target == targets) {
                const xcb_atom_t list[] = {targets, offered};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, r->property,
                                    XCB_ATOM_ATOM, 32, 2, list);
                notify(r, r->property);
            } else if (r->target == offered && mode != "stall-data") {
                if (mode == "huge" || mode == "understated") {
                    const uint32_t bound = mode == "huge" ? 100u * 1024 * 1024 : 1u;
                    // Told when the requestor deletes the property, the sign for the next piece.
                    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    xcb_change_window_attributes(c, r->requestor, XCB_CW_EVENT_MASK, &events);
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, r->property, incr,
                                        32, 1, &bound);
                    piecesTo = r->requestor;
                    piecesProperty = r->property;
                } else {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, r->property,
                                        offered, 8, uint32_t(content.size()), content.data());
                }
                notify(r, r->property);
            } else if (r->target != offered) {
                notify(r, XCB_ATOM_NONE);
            }
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (p->window == piecesTo && p->atom == piecesProperty &&
                p->state == XCB_PROPERTY_DELETE)
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, piecesTo, piecesProperty, utf8, 8,
                                    uint32_t(piece.size()), piece.data());
        }
        free(event);
        xcb_flush(c);
    }
    return 0;
}
