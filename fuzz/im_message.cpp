// A received IM message as the service delivers it: the envelope (JSON), its bodies in wire
// form and its extension, decoded as the chat manager decodes what arrives, then read back as
// the chat screens read a message and written in the stored form.
#include "fuzz/FuzzSupport.h"

#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageBody.h"
#include "platform/services/ImWire.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::im;
    auto json = nlohmann::json::parse(fuzzing::bytes(data, size), nullptr, false);
    if (json.is_discarded()) return 0;
    auto envelope = wire::envelopeFrom(json);
    if (!envelope) return 0;
    auto bodiesJson = nlohmann::json::parse(envelope->bodies, nullptr, false);
    if (!bodiesJson.is_array()) return 0;
    std::vector<std::shared_ptr<ImMessageBody>> bodies;
    for (const auto& j : bodiesJson) {
        auto body = ImMessageBody::fromJson(j);
        if (!body) return 0;
        bodies.push_back(std::move(*body));
    }
    if (bodies.empty()) return 0;
    ImMessage::Fields f;
    f.messageId = envelope->messageId;
    f.from = envelope->from;
    f.to = envelope->to;
    f.chatter = envelope->from;
    f.timestamp = envelope->timestamp;
    if (!envelope->ext.empty()) {
        // The chat manager keeps only an object's text, checked, and decodes it when read.
        auto first = envelope->ext.find_first_not_of(" \t\r\n");
        if (first == std::string::npos || envelope->ext[first] != '{' || !nlohmann::json::accept(envelope->ext))
            return 0;
        f.extText = envelope->ext;
    }
    auto message = ImMessage::make(std::move(f), std::move(bodies));
    (void)message->ext().dump();
    (void)message->bodiesJson(true).dump();
    (void)message->bodiesJson(false).dump();
    (void)wire::toJson(*envelope).dump();
    return 0;
}
