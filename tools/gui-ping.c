/* Measures how long a program's GUI thread goes without answering: pings one
 * of its top-level windows with _NET_WM_PING (the window manager's "are you
 * alive" message, which Qt answers on its GUI thread) every 5 ms and writes
 * one line per answer: the wall-clock time the ping was sent (ms since the
 * epoch) and how long the answer took (ms). A ping still unanswered when the
 * next is due is not sent again: the time to the answer is the stall. One
 * unanswered for a second is written as lost, and the pinging goes on to the
 * window the program shows then (a program hides and remakes its windows).
 *
 *   gui-ping PID SECONDS >answers.txt
 *
 * Built on the fly by tools/bench-gui-stalls.sh (cc gui-ping.c -lxcb).
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <xcb/xcb.h>

static int64_t nowUs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

static int64_t wallMs(void)
{
    struct timeval t;
    gettimeofday(&t, NULL);
    return (int64_t)t.tv_sec * 1000 + t.tv_usec / 1000;
}

static xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

static uint32_t cardinal(xcb_connection_t *c, xcb_window_t w, xcb_atom_t a)
{
    xcb_get_property_reply_t *r
        = xcb_get_property_reply(c, xcb_get_property(c, 0, w, a, XCB_ATOM_CARDINAL, 0, 1), NULL);
    uint32_t v = r && xcb_get_property_value_length(r) >= 4 ? *(uint32_t *)xcb_get_property_value(r) : 0;
    free(r);
    return v;
}

/* The last window the window manager lists (the newest) that the process
 * owns, 0 for none. */
static xcb_window_t windowOf(xcb_connection_t *c, xcb_window_t root, uint32_t pid)
{
    const xcb_atom_t list = atom(c, "_NET_CLIENT_LIST"), pidAtom = atom(c, "_NET_WM_PID");
    xcb_get_property_reply_t *r
        = xcb_get_property_reply(c, xcb_get_property(c, 0, root, list, XCB_ATOM_WINDOW, 0, 4096), NULL);
    xcb_window_t found = 0;
    if (r) {
        const xcb_window_t *w = xcb_get_property_value(r);
        for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
            if (cardinal(c, w[i], pidAtom) == pid)
                found = w[i];
        free(r);
    }
    return found;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: gui-ping PID SECONDS\n");
        return 2;
    }
    const uint32_t pid = (uint32_t)strtoul(argv[1], NULL, 0);
    const int64_t endUs = nowUs() + (int64_t)(atof(argv[2]) * 1e6);
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(NULL, &screenNumber);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS"), ping = atom(c, "_NET_WM_PING");
    /* The answer goes to the root window with notify masks: a
     * client that selects one of them on the root hears it (Qt names the
     * structure mask). */
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    xcb_window_t window = windowOf(c, root, pid);

    uint32_t serial = 0, waiting = 0;
    int64_t sentUs = 0, sentWall = 0, nextUs = nowUs();
    while (nowUs() < endUs) {
        const int64_t now = nowUs();
        if (waiting && now - sentUs > 1000000) {
            printf("%lld %.1f lost\n", (long long)sentWall, (now - sentUs) / 1000.0);
            fflush(stdout);
            waiting = 0;
            window = windowOf(c, root, pid);
        }
        if (!waiting && now >= nextUs && !window) {
            window = windowOf(c, root, pid);
            nextUs = now + 5000;
        }
        if (!waiting && now >= nextUs) {
            xcb_client_message_event_t ev;
            memset(&ev, 0, sizeof ev);
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = window;
            ev.type = protocols;
            ev.data.data32[0] = ping;
            ev.data.data32[1] = ++serial; /* the "time stamp": echoed back */
            ev.data.data32[2] = window;
            xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, (const char *)&ev);
            xcb_flush(c);
            waiting = serial;
            sentUs = now;
            sentWall = wallMs();
            nextUs = now + 5000;
        }
        xcb_generic_event_t *e = xcb_poll_for_event(c);
        if (!e) {
            if (xcb_connection_has_error(c))
                return 1;
            struct timespec pause = {0, 200000};
            nanosleep(&pause, NULL);
            continue;
        }
        if (e->response_type == 0 && ((xcb_generic_error_t *)e)->error_code == XCB_WINDOW) {
            /* The window went: the ping is asked again of another. */
            waiting = 0;
            window = windowOf(c, root, pid);
        }
        if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const xcb_client_message_event_t *m = (const xcb_client_message_event_t *)e;
            if (m->type == protocols && m->data.data32[0] == ping && waiting
                && m->data.data32[1] == waiting) {
                printf("%lld %.1f\n", (long long)sentWall, (nowUs() - sentUs) / 1000.0);
                fflush(stdout);
                waiting = 0;
            }
        }
        free(e);
    }
    if (waiting)
        printf("%lld %.1f unanswered\n", (long long)sentWall, (nowUs() - sentUs) / 1000.0);
    xcb_disconnect(c);
    return 0;
}
