#pragma once

#include "platform/foundation/Result.h"

#include <string>

namespace platform::im {

// The instant-messaging client's numeric error codes. An IM error is a platform::Error whose
// `status` holds one of these and whose `message` is the description shown to users where a
// screen shows it. Callers branch on `status`.
enum ImErrorCode : int {
    kImErrorNotLoggedIn = 1002,           // an operation that needs a logged-in account
    kImErrorConnectFailed = 1003,         // the service could not be reached
    kImErrorConnectTimedOut = 1004,       // the service did not answer: the request may have reached it
    kImErrorAuthenticationFailed = 1005,  // wrong user name or password, or a stale token
    kImErrorAlreadyLoggedIn = 1006,       // a login while another account is logged in
    kImErrorNotConnected = 1007,          // logged in, but the connection is down
    kImErrorInvalidArgument = 1008,       // a malformed user name, group id or message
    kImErrorReceiverNotFound = 1010,      // no such account or group on the service
    kImErrorSendFailed = 1011,            // the service refused or lost a message
    kImErrorAttachmentUpload = 1020,      // an attachment could not be kept or stored
    kImErrorAttachmentDownload = 1021,    // an attachment could not be fetched
    kImErrorDatabase = 1040,              // the local message store failed
    kImErrorCallFailed = 1050,            // the call could not be set up
    kImErrorCallPeerOffline = 1051,       // the peer of a call is not online
    kImErrorCallBusy = 1052,              // this device is already in a call
    kImErrorRecordingTooShort = 1031,     // a recording under the minimum length
    kImErrorRecordingNotBegun = 1032,     // stopped with no recording in progress
    kImErrorRecordingFailed = 1045,       // the recording could not start or be kept
    kImErrorPlaybackFailed = 1060,        // a voice could not be played
};

// Builds the Error for `code`; an empty description takes the code's standard text.
Error imError(int code, std::string description = {});

// The standard description of a code ("" for codes this client does not use).
const char* imErrorDescription(int code);

}  // namespace platform::im
