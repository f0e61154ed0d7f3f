/*
 * Gives the IM error codes their standard texts and builds the platform's Error from them.
 * imError() sorts a code into one of the general error kinds, fills in the standard text when the
 * caller has none, and keeps the code itself as the status, so callers can still tell apart codes
 * that share a kind.
 */
#include "platform/services/ImError.h"

namespace platform::im {

// The texts are string literals, so the pointer stays valid for the whole run and is not to be
// freed.
const char* imErrorDescription(int code) {
    switch (code) {
    case kImErrorNotLoggedIn: return "User is not logged in";
    case kImErrorConnectFailed: return "Failed to connect to the server";
    case kImErrorConnectTimedOut: return "Connection to the server timed out";
    case kImErrorAuthenticationFailed: return "Invalid user name or password";
    case kImErrorAlreadyLoggedIn: return "Another account is logged in";
    case kImErrorNotConnected: return "Not connected to the server";
    case kImErrorInvalidArgument: return "Invalid argument";
    case kImErrorReceiverNotFound: return "The receiver does not exist";
    case kImErrorSendFailed: return "Failed to send the message";
    case kImErrorAttachmentUpload: return "Failed to upload the attachment";
    case kImErrorAttachmentDownload: return "Failed to download the attachment";
    case kImErrorDatabase: return "The message store failed";
    case kImErrorCallFailed: return "The call could not be set up";
    case kImErrorCallPeerOffline: return "The user is not online";
    case kImErrorCallBusy: return "A call is already in progress";
    case kImErrorRecordingTooShort: return "Recording time is too short";
    case kImErrorRecordingNotBegun: return "Recording has not yet begun";
    case kImErrorRecordingFailed: return "Recording failure";
    case kImErrorPlaybackFailed: return "Playback failure";
    default: return "";
    }
}

// For example, code 1031 without a description becomes kind InvalidArgument, message "Recording
// time is too short" and status 1031.
Error imError(int code, std::string description) {
    ErrorCode kind = ErrorCode::Unknown;
    switch (code) {
    case kImErrorNotLoggedIn:
    case kImErrorAuthenticationFailed:
    case kImErrorAlreadyLoggedIn: kind = ErrorCode::PermissionDenied; break;
    case kImErrorConnectFailed:
    case kImErrorNotConnected:
    case kImErrorCallPeerOffline: kind = ErrorCode::Unreachable; break;
    case kImErrorConnectTimedOut: kind = ErrorCode::TimedOut; break;
    case kImErrorInvalidArgument: kind = ErrorCode::InvalidArgument; break;
    case kImErrorReceiverNotFound: kind = ErrorCode::NotFound; break;
    case kImErrorAttachmentUpload:
    case kImErrorAttachmentDownload:
    case kImErrorRecordingFailed:
    case kImErrorPlaybackFailed: kind = ErrorCode::IoError; break;
    case kImErrorRecordingTooShort:
    case kImErrorRecordingNotBegun: kind = ErrorCode::InvalidArgument; break;
    case kImErrorDatabase: kind = ErrorCode::Database; break;
    // Codes without a case, such as those for a refused message or a busy line, keep the kind
    // Unknown; their status still names them.
    default: break;
    }
    // A code unknown to imErrorDescription() ends with an empty message.
    if (description.empty()) description = imErrorDescription(code);
    return Error(kind, std::move(description), code);
}

}  // namespace platform::im
