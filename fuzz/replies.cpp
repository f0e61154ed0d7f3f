// Server replies: the envelope every request reads first, then the records the lists and
// screens make of the entries of a reply. The first byte picks the record; the rest is the
// reply's text.
#include "fuzz/FuzzSupport.h"

#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRConnectionsElement.h"
#include "core/TSRUserElement.h"
#include "feed/meet/TSRMeetMembers.h"
#include "orchard/service/TSREmployeeElement.h"
#include "orchard/service/TSRGardenMatureElement.h"
#include "orchard/service/TSRShopsElement.h"
#include "unreached/TSRContactNameRow.h"
#include "unreached/TSRStatus.h"
#include "unreached/TSRUser.h"

#include <nlohmann/json.hpp>

namespace {

// A request whose envelope reading is all that runs: nothing is ever sent.
class EnvelopeOnly final : public TSRBaseHttpRequest {};

void readRecord(std::uint8_t pick, const nlohmann::json& entry) {
    switch (pick % 12) {
        case 0: (void)TSRUserElement::userElementFromFriendUserDic(entry); break;
        case 1: (void)TSRUserElement::userFromDictionary(entry); break;
        case 2: (void)TSRUserElement::userFromLikeDictionary(entry); break;
        case 3: (void)TSRConnectionsElement::elementFromDictionary(entry); break;
        case 4: (void)TSRMeetMembers::fromDictionary(entry); break;
        case 5: (void)TSREmployeeElement::employeeFromDictionary(entry); break;
        case 6: (void)TSREmployeeElement::candidateFromDictionary(entry); break;
        case 7: (void)TSRGardenMatureElement::elementFromDictionary(entry); break;
        case 8: (void)TSRShopsElement::elementFromDictionary(entry); break;
        case 9: (void)TSRStatus::fromDictionary(entry); break;
        case 10: (void)TSRContactNameRow::fromDictionary(entry); break;
        default: (void)TSRUser::fromDictionary(entry); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzzing::home();
    auto reply = nlohmann::json::parse(fuzzing::bytes(data + 1, size - 1), nullptr, false);
    if (reply.is_discarded()) return 0;
    // The upgrade prompt a reply can ask for is shown once per run; keep asking.
    TSRBaseHttpRequest::setIsPromptUpdate(true);
    auto request = std::make_shared<EnvelopeOnly>();
    const nlohmann::json* body = request->parseResponseBody(reply);
    const nlohmann::json& records = body ? *body : reply;
    (void)replySucceeded(records);
    // The lists a body carries, and the body itself as one entry.
    readRecord(data[0], records);
    if (records.is_object()) {
        for (const auto& [key, value] : records.items()) {
            if (!value.is_array()) continue;
            for (const auto& entry : value) readRecord(data[0], entry);
        }
    }
    return 0;
}
