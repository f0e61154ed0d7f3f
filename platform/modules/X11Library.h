#pragma once

#include "platform/modules/Module.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Xlib's keyboard: what a key of the window's X events is under the X server's keymap (the key
// symbol its modifiers and the keyboard's group choose), read on the connection the event came
// on (platform/render's window host, whose SDL hands the events over), and that connection's
// descriptor, which the window sleeps on. A headless run never loads it. Xlib's headers define short macros (None, Bool, Status, KeyPress): only files
// compiled on their own include this header.
#define TSR_X11_FUNCTIONS(X) X(XkbLookupKeySym) X(XkbKeycodeToKeysym) X(XConvertCase) X(XConnectionNumber)

namespace platform::modules {

struct X11Library {
    TSR_MODULE_TABLE(TSR_X11_FUNCTIONS)
};

inline Result<const X11Library*> x11Library() { return table<X11Library>("x11"); }

}  // namespace platform::modules
