#pragma once

#include "platform/modules/Module.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

// xkbcommon: the characters of X key symbols and the desktop's compose sequences (a dead key,
// then a letter), from the compose table of the person's locale (platform/render's window host).
// A headless run never loads it.
#define TSR_XKBCOMMON_FUNCTIONS(X)                                                                    \
    X(xkb_context_new) X(xkb_context_unref) X(xkb_context_set_log_level) X(xkb_keysym_to_utf8)         \
    X(xkb_compose_table_new_from_locale) X(xkb_compose_table_unref) X(xkb_compose_state_new)           \
    X(xkb_compose_state_unref) X(xkb_compose_state_feed) X(xkb_compose_state_get_status)               \
    X(xkb_compose_state_get_utf8) X(xkb_compose_state_reset)

namespace platform::modules {

struct XkbcommonLibrary {
    TSR_MODULE_TABLE(TSR_XKBCOMMON_FUNCTIONS)
};

inline Result<const XkbcommonLibrary*> xkbcommonLibrary() { return table<XkbcommonLibrary>("xkbcommon"); }

}  // namespace platform::modules
