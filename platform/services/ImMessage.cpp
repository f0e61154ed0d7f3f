/*
 * Builds messages either to send, under a fresh id, or from the fields of a received or loaded
 * one. An extension that comes as text stays text until ext() first reads it, which decodes it
 * once. Saving it goes through the account, held weakly, so a message never keeps its account
 * alive.
 */
#include "platform/services/ImMessage.h"

#include "platform/services/ImAccount.h"

#include <atomic>
#include <random>

#include <fmt/format.h>

namespace platform::im {

std::shared_ptr<ImMessage> ImMessage::create(std::string receiver, std::vector<std::shared_ptr<ImMessageBody>> bodies) {
    std::shared_ptr<ImMessage> m(new ImMessage());
    m->messageId_ = newMessageId();
    // Copied before the next line moves `receiver` away.
    m->chatter_ = receiver;
    m->to_ = std::move(receiver);
    m->bodies_ = std::move(bodies);
    m->isRead_ = true;
    return m;
}

std::shared_ptr<ImMessage> ImMessage::make(Fields f, std::vector<std::shared_ptr<ImMessageBody>> bodies) {
    std::shared_ptr<ImMessage> m(new ImMessage());
    m->messageId_ = std::move(f.messageId);
    m->from_ = std::move(f.from);
    m->to_ = std::move(f.to);
    m->chatter_ = std::move(f.chatter);
    m->groupSenderName_ = std::move(f.groupSenderName);
    m->timestamp_ = f.timestamp;
    m->isRead_ = f.isRead;
    m->isGroup_ = f.isGroup;
    m->requireEncryption_ = f.requireEncryption;
    m->deliveryState_ = f.deliveryState;
    m->ext_ = std::move(f.ext);
    // A decoded ext wins; the text counts only without one.
    if (m->ext_.is_null() && !f.extText.empty()) {
        m->extText_ = std::move(f.extText);
        m->extPending_ = true;
    }
    m->bodies_ = std::move(bodies);
    return m;
}

void ImMessage::decodeExt() const {
    extPending_ = false;
    // Without exceptions, bad text gives a discarded value, which the object check below turns
    // into null.
    ext_ = nlohmann::json::parse(extText_, nullptr, false);
    if (!ext_.is_object()) ext_ = nullptr;
    extText_.clear();
}

void ImMessage::stampOutgoing(const std::string& from, std::int64_t nowMs) {
    from_ = from;
    chatter_ = to_;
    // Only 0 counts as unset, so stamping again keeps the first time.
    if (timestamp_ == 0) timestamp_ = nowMs;
    isRead_ = true;
}

bool ImMessage::isAttachedTo(const ImAccount* account) const {
    auto a = account_.lock();
    // An expired link matches nothing, not even a null `account`.
    return a && a.get() == account;
}

bool ImMessage::updateMessageExtToDB() {
    auto account = account_.lock();
    return account && account->saveExt(*this);
}

nlohmann::json ImMessage::bodiesJson(bool forWire) const {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& b : bodies_) a.push_back(b->toJson(forWire));
    return a;
}

std::string ImMessage::newMessageId() {
    // Unique across devices: a random prefix per process and a counter.
    static const std::uint64_t prefix = [] {
        std::random_device rd;
        return (std::uint64_t(rd()) << 32) ^ rd();
    }();
    static std::atomic<std::uint64_t> counter{0};
    // 16 hex digits of prefix, then 8 of counter: the first id ends in 00000000, the eleventh in
    // 0000000a. The mask keeps the length at 24.
    return fmt::format("{:016x}{:08x}", prefix, counter.fetch_add(1) & 0xffffffffu);
}

}  // namespace platform::im
