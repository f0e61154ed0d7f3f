#pragma once

#include "platform/modules/Module.h"

#include <ibus.h>

// The desktop's input method framework (ibus) and the few GLib calls its client needs: the
// window's keys go to its engine, asked without waiting, and its answers, commits and
// compositions come back through GLib's main context (platform/render's window host, which
// sleeps on that context's descriptors and turns it), as do the bus's comings and goings. A
// headless run never loads it.
#define TSR_IBUS_FUNCTIONS(X)                                                                          \
    X(ibus_init) X(ibus_bus_new_async_client) X(ibus_bus_is_connected)                                 \
    X(ibus_bus_create_input_context_async) X(ibus_bus_create_input_context_async_finish)               \
    X(ibus_input_context_set_capabilities) X(ibus_input_context_focus_in) X(ibus_input_context_focus_out) \
    X(ibus_input_context_reset) X(ibus_input_context_set_cursor_location)                               \
    X(ibus_input_context_process_key_event_async) X(ibus_input_context_process_key_event_async_finish)  \
    X(ibus_text_get_text) X(ibus_proxy_destroy) X(g_signal_connect_data)                                \
    X(g_signal_handlers_disconnect_matched) X(g_object_unref) X(g_main_context_iteration)               \
    X(g_main_context_default) X(g_main_context_acquire) X(g_main_context_release)                       \
    X(g_main_context_prepare) X(g_main_context_query) X(g_main_context_check) X(g_main_context_dispatch) \
    X(g_cancellable_new) X(g_cancellable_cancel) X(g_error_free)

namespace platform::modules {

struct IbusLibrary {
    TSR_MODULE_TABLE(TSR_IBUS_FUNCTIONS)
};

inline Result<const IbusLibrary*> ibusLibrary() { return table<IbusLibrary>("ibus"); }

}  // namespace platform::modules
