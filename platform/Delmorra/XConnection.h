#pragma once

// The engine's shared connection to the X server for queries. xcb is safe to
// use from several threads; the connection opens on first use and closes at
// scUninit.

#include <xcb/xcb.h>

#include <string>

namespace delmorra {

// Null when no X server can be reached.
xcb_connection_t *sharedXConnection();
xcb_window_t sharedXRoot();
void closeSharedXConnection();

// The atom of name (XCB_ATOM_NONE when unknown or without a connection).
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);

// The name of an atom, empty when unknown.
std::string atomName(xcb_connection_t *connection, xcb_atom_t atom);

} // namespace delmorra
