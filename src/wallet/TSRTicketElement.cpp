/*
 * Reads one entry of a wallet list reply into a record and words its stored time afresh on each
 * read.
 */
#include "wallet/TSRTicketElement.h"

#include "core/DateYH.h"
#include "core/TSRTimeTools.h"

#include "platform/foundation/Json.h"

TSRTicketElement TSRTicketElement::fromEntry(const nlohmann::json& entry, Kind kind) {
    TSRTicketElement e;
    e.number_ = platform::json::text(entry, "amount");
    e.pubTime_ = platform::json::text(entry, "dateline");
    // An exchange's state and reason stay absent, even if the entry carries those keys.
    if (kind == Kind::Withdrawal) {
        e.currentState_ = platform::json::text(entry, "status");
        e.reason_ = platform::json::text(entry, "message");
    }
    return e;
}

std::string TSRTicketElement::pubTime() const {
    return DateYH::relativeDescription(TSRTimeTools::getDateObjectByTimeStampStr(pubTime_.value_or("")));
}
