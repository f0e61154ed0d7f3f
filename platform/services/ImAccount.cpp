/*
 * Keeps one user's conversations and messages in step between memory and the message store.
 * conversations_ holds a state for each chatter with its unread count and cached latest messages,
 * and live_ holds weak references, so that a message in use is handed out as the same object
 * again. New messages come in through add() or addNow() and end in takeIn(); stored ones come back
 * through page(), latest() and find(), which build them in adopt(). A null store_ is the sign that
 * the account is closed.
 */
#include "platform/services/ImAccount.h"

#include "platform/foundation/Log.h"

#include <fmt/format.h>

namespace platform::im {

namespace {

bool isReceived(const ImMessage& m, const std::string& owner) { return m.from() != owner; }

}  // namespace

ImAccount::ImAccount(std::filesystem::path folder, std::string username, std::shared_ptr<ImMessageStore> store)
    : folder_(std::move(folder)), username_(std::move(username)), store_(std::move(store)) {}

ImAccount::~ImAccount() { close(); }

// Loading waits until the shared_ptr owns the account, because loadConversations() hands
// weak_from_this() to each conversation and that would be empty inside the constructor. A failure
// to list the conversations is only logged; the account still opens.
Result<std::shared_ptr<ImAccount>> ImAccount::open(std::filesystem::path folder, std::string username) {
    auto opened = ImMessageStore::open(folder / "im.sqlite");
    if (!opened) return opened.error();
    std::shared_ptr<ImAccount> account(new ImAccount(std::move(folder), std::move(username), opened->store));
    account->setAside_ = opened->setAside;
    if (auto r = account->loadConversations(); !r) logLine("im", r.error().message);
    return account;
}

std::filesystem::path ImAccount::filesFolder(const std::string& chatter) const { return folder_ / "files" / chatter; }

// Normalising removes ".." first, so files/../x does not count as own, and the closing "/" keeps a
// sibling such as files2 out. The test works on the path text alone.
bool ImAccount::isOwnFile(const std::filesystem::path& p) const {
    auto root = (folder_ / "files").lexically_normal().string() + "/";
    return p.lexically_normal().string().rfind(root, 0) == 0;
}

// Conversation objects that exist already are kept; only their counts and caches are reset. If the
// unread query fails, the conversations are still listed, with counts of 0, and the error is
// returned afterwards.
Result<void> ImAccount::loadConversations() {
    auto rows = store_->conversations();
    if (!rows) return rows.error();
    auto unread = store_->unreadCounts(username_);
    for (auto& [chatter, isGroup] : *rows) {
        auto& state = conversations_[chatter];
        if (!state.conversation) state.conversation = std::make_shared<ImConversation>(weak_from_this(), chatter, isGroup);
        state.unread = 0;
        state.latestKnown = state.latestFromOthersKnown = false;
    }
    if (!unread) return unread.error();
    for (auto& [chatter, count] : *unread) {
        auto it = conversations_.find(chatter);
        if (it != conversations_.end()) it->second.unread = count;
    }
    return {};
}

bool ImAccount::has(const std::string& messageId) {
    return knows(messageId) || (store_ && store_->contains(messageId));
}

// `isGroup` counts only when the conversation is created. A new one is handed to the store, if
// open, before the listener hears of it.
std::shared_ptr<ImConversation> ImAccount::conversationFor(const std::string& chatter, bool isGroup) {
    auto& state = conversations_[chatter];
    if (!state.conversation) {
        state.conversation = std::make_shared<ImConversation>(weak_from_this(), chatter, isGroup);
        state.latestKnown = state.latestFromOthersKnown = true;   // a new conversation is empty
        if (store_) store_->saveConversation(chatter, isGroup);
        if (onConversationListChanged) onConversationListChanged();
    }
    return state.conversation;
}

std::shared_ptr<ImConversation> ImAccount::findConversation(const std::string& chatter) const {
    auto it = conversations_.find(chatter);
    return it == conversations_.end() ? nullptr : it->second.conversation;
}

std::vector<std::shared_ptr<ImConversation>> ImAccount::conversations() const {
    std::vector<std::shared_ptr<ImConversation>> out;
    out.reserve(conversations_.size());
    for (auto& [chatter, state] : conversations_) out.push_back(state.conversation);
    return out;
}

// Without `deleteMessages` the messages and their files stay behind. The unread state is read
// before the erase, which makes the iterator invalid.
void ImAccount::removeConversation(const std::string& chatter, bool deleteMessages) {
    auto it = conversations_.find(chatter);
    if (it == conversations_.end()) return;
    bool hadUnread = it->second.unread > 0;
    conversations_.erase(it);
    if (!store_) return;
    store_->removeConversation(chatter);
    if (deleteMessages) {
        store_->removeMessagesOf(chatter);
        std::error_code ec;
        std::filesystem::remove_all(filesFolder(chatter), ec);
    }
    if (onConversationListChanged) onConversationListChanged();
    if (hadUnread && onUnreadChanged) onUnreadChanged();
}

// Texts the caller has already serialised are used as they are. r.ext stays empty when the
// extension is not an object, which adopt() reads as no extension.
ImStoredMessage ImAccount::row(const ImMessage& m, const std::string* bodiesText, const std::string* extText) {
    ImStoredMessage r;
    r.messageId = m.messageId();
    r.chatter = m.conversationChatter();
    r.isGroup = m.isGroup();
    r.sender = m.from();
    r.receiver = m.to();
    r.groupSender = m.groupSenderName();
    r.timestamp = m.timestamp();
    r.isRead = m.isRead();
    r.deliveryState = static_cast<int>(m.deliveryState());
    r.encrypted = m.requireEncryption();
    r.bodies = bodiesText ? *bodiesText : m.bodiesJson(false).dump();
    if (extText) r.ext = *extText;
    else if (m.ext().is_object()) r.ext = m.ext().dump();
    return r;
}

// Takes the message in without waiting for the store to flush; use addNow() when a failed write
// must be noticed.
void ImAccount::add(const std::shared_ptr<ImMessage>& message, const std::string* bodiesText,
                    const std::string* extText) {
    if (!store_) return;
    store_->insert(row(*message, bodiesText, extText));
    takeIn(message);
}

// Memory changes only after a successful flush, so on an error no message of the batch has been
// taken in, counted or announced.
Result<void> ImAccount::addNow(const std::vector<NewMessage>& messages) {
    if (!store_) return Error(ErrorCode::Database, "the account is closed");
    for (const auto& m : messages) {
        store_->insert(row(*m.message, m.bodiesText, m.extText));
        // takeIn() would save a missing conversation only after the flush, so its row is put in
        // here together with the message.
        if (!findConversation(m.message->conversationChatter()))
            store_->saveConversation(m.message->conversationChatter(), m.message->isGroup());
    }
    TSR_TRY(store_->flush());
    for (const auto& m : messages) takeIn(m.message);
    return {};
}

// Registers in memory a message already given to the store. Call it once per message, since each
// call for an unread received one adds to the unread count.
void ImAccount::takeIn(const std::shared_ptr<ImMessage>& message) {
    // Enough to catch a message coming back (a note to oneself) without growing forever.
    constexpr std::size_t kKnownIds = 8192;
    // Only a new id goes into the queue, which keeps set and queue in step; the 8193rd different
    // id pushes out the oldest.
    if (knownIds_.insert(message->messageId()).second) {
        knownOrder_.push_back(message->messageId());
        if (knownOrder_.size() > kKnownIds) {
            knownIds_.erase(knownOrder_.front());
            knownOrder_.pop_front();
        }
    }
    message->attach(weak_from_this());
    live_[message->messageId()] = message;
    // Expired references are swept out only past a threshold that then grows with what is left, so
    // sweeps stay rare: 300 survivors set it to 1024, 3000 set it to 6000.
    if (live_.size() > pruneAt_) {
        for (auto it = live_.begin(); it != live_.end();) it = it->second.expired() ? live_.erase(it) : std::next(it);
        pruneAt_ = std::max<std::size_t>(1024, live_.size() * 2);
    }

    // Must come first: it creates a missing conversation with its flags known, so the message
    // below becomes its latest without a store query.
    conversationFor(message->conversationChatter(), message->isGroup());
    // While a flag is false its cache stays untouched. This message might not be the newest, and
    // latest() will ask the store instead.
    auto& state = conversations_[message->conversationChatter()];
    // Equal times: the later insertion is the newer, as the store orders them.
    if (state.latestKnown && (!state.latest || message->timestamp() >= state.latest->timestamp()))
        state.latest = message;
    if (isReceived(*message, username_)) {
        if (state.latestFromOthersKnown &&
            (!state.latestFromOthers || message->timestamp() >= state.latestFromOthers->timestamp()))
            state.latestFromOthers = message;
        if (!message->isRead()) {
            ++state.unread;
            if (onUnreadChanged) onUnreadChanged();
        }
    }
}

void ImAccount::saveState(const ImMessage& m) {
    if (store_) store_->updateState(m.messageId(), static_cast<int>(m.deliveryState()));
}

// An unchanged time costs no write. The cached latest from others is dropped only for a received
// message, since moving one's own cannot affect it.
void ImAccount::takenAt(const std::shared_ptr<ImMessage>& m, std::int64_t timestamp) {
    if (!store_ || m->timestamp() == timestamp) return;
    m->takenAt(timestamp);
    store_->updateTimestamp(m->messageId(), timestamp);
    auto it = conversations_.find(m->conversationChatter());
    if (it == conversations_.end()) return;
    // Moved in time, the message may now come before or after another: the latest is read again.
    auto& state = it->second;
    state.latest.reset();
    state.latestKnown = false;
    if (isReceived(*m, username_)) {
        state.latestFromOthers.reset();
        state.latestFromOthersKnown = false;
    }
    if (onConversationListChanged) onConversationListChanged();
}

void ImAccount::saveBodies(const ImMessage& m) {
    if (store_) store_->updateBodies(m.messageId(), m.bodiesJson(false).dump());
}

bool ImAccount::saveExt(const ImMessage& m) {
    if (!store_) return false;
    store_->updateExt(m.messageId(), m.ext().is_object() ? m.ext().dump() : std::string());
    return true;
}

// Turns a stored row into a message, or hands out the live object with that id, ignoring the row.
// One bad body or a bad extension rejects the whole message: it is logged, counted for reload(),
// and the caller gets nullptr.
std::shared_ptr<ImMessage> ImAccount::adopt(const ImStoredMessage& r) {
    if (auto it = live_.find(r.messageId); it != live_.end())
        if (auto m = it->second.lock()) return m;

    auto fail = [&](const std::string& why) -> std::shared_ptr<ImMessage> {
        ++damagedRows_;
        logLine("im", fmt::format("skipped damaged stored message {}: {}", r.messageId, why));
        return nullptr;
    };
    auto bodiesJson = nlohmann::json::parse(r.bodies, nullptr, false);
    if (bodiesJson.is_discarded() || !bodiesJson.is_array()) return fail("bodies are not a JSON array");
    std::vector<std::shared_ptr<ImMessageBody>> bodies;
    for (const auto& b : bodiesJson) {
        auto body = ImMessageBody::fromJson(b);
        if (!body) return fail(body.error().message);
        bodies.push_back(std::move(*body));
    }
    ImMessage::Fields f;
    if (!r.ext.empty()) {
        // Checked here, decoded when first read.
        auto first = r.ext.find_first_not_of(" \t\r\n");
        if (first == std::string::npos || r.ext[first] != '{' || !nlohmann::json::accept(r.ext))
            return fail("extension is not a JSON object");
        f.extText = r.ext;
    }
    f.messageId = r.messageId;
    f.from = r.sender;
    f.to = r.receiver;
    f.chatter = r.chatter;
    f.groupSenderName = r.groupSender;
    f.timestamp = r.timestamp;
    f.isRead = r.isRead;
    f.isGroup = r.isGroup;
    f.requireEncryption = r.encrypted;
    f.deliveryState = static_cast<ImDeliveryState>(r.deliveryState);
    auto m = ImMessage::make(std::move(f), std::move(bodies));
    m->attach(weak_from_this());
    live_[m->messageId()] = m;
    // An own message stored as Delivering was left without a known outcome. insert().second is
    // true only for a new id, so onUnsure does not fire again while the id is waiting for
    // settle().
    if (r.sender == username_ && m->deliveryState() == ImDeliveryState::Delivering &&
        unsure_.insert(r.messageId).second && onUnsure)
        onUnsure();
    return m;
}

// Saved as Delivering, so that adopt() finds it unsure again when it is loaded later.
void ImAccount::markUnsure(const std::shared_ptr<ImMessage>& message) {
    message->setDeliveryState(ImDeliveryState::Delivering);
    saveState(*message);
    if (unsure_.insert(message->messageId()).second && onUnsure) onUnsure();
}

void ImAccount::settle(const std::shared_ptr<ImMessage>& message, ImDeliveryState state) {
    unsure_.erase(message->messageId());
    message->setDeliveryState(state);
    saveState(*message);
}

// Damaged rows are left out, so fewer messages than the store returned may come back. An empty
// list can also mean a closed account or a failed read.
std::vector<std::shared_ptr<ImMessage>> ImAccount::page(const std::string& chatter, int count, std::int64_t beforeMs) {
    std::vector<std::shared_ptr<ImMessage>> out;
    if (!store_) return out;
    auto rows = store_->page(chatter, count, beforeMs);
    if (!rows) {
        logLine("im", rows.error().message);
        return out;
    }
    out.reserve(rows->size());
    for (const auto& r : *rows)
        if (auto m = adopt(r)) out.push_back(std::move(m));
    return out;
}

std::shared_ptr<ImMessage> ImAccount::latest(const std::string& chatter, bool fromOthers) {
    auto it = conversations_.find(chatter);
    if (it == conversations_.end() || !store_) return nullptr;
    auto& state = it->second;
    bool& known = fromOthers ? state.latestFromOthersKnown : state.latestKnown;
    auto& cached = fromOthers ? state.latestFromOthers : state.latest;
    // An empty conversation is remembered too, as a known null, and is not queried again. A failed
    // read leaves the flag false, so the next call tries once more.
    if (!known) {
        auto r = store_->latest(chatter, fromOthers ? &username_ : nullptr);
        if (!r) {
            logLine("im", r.error().message);
            return nullptr;
        }
        cached = *r ? adopt(**r) : nullptr;
        known = true;
    }
    return cached;
}

std::shared_ptr<ImMessage> ImAccount::find(const std::string& messageId) {
    if (auto it = live_.find(messageId); it != live_.end())
        if (auto m = it->second.lock()) return m;
    if (!store_) return nullptr;
    auto r = store_->find(messageId);
    if (!r || !*r) return nullptr;
    return adopt(**r);
}

int ImAccount::unreadCount(const std::string& chatter) const {
    auto it = conversations_.find(chatter);
    return it == conversations_.end() ? 0 : it->second.unread;
}

void ImAccount::markAllRead(const std::string& chatter, bool isRead) {
    auto it = conversations_.find(chatter);
    if (it == conversations_.end() || !store_) return;
    store_->updateReadAll(chatter, username_, isRead);
    // Messages in use hold their own read flag and are brought in line with the store; those not
    // live pick it up when next read.
    for (auto& [id, weak] : live_) {
        auto m = weak.lock();
        if (m && m->conversationChatter() == chatter && isReceived(*m, username_)) m->setIsRead(isRead);
    }
    int before = it->second.unread;
    if (isRead) {
        it->second.unread = 0;
    } else {
        // Marking as unread needs a recount, because the store also holds messages that are not in
        // memory. It must follow updateReadAll().
        auto counts = store_->unreadCounts(username_);
        it->second.unread = counts && counts->count(chatter) ? counts->at(chatter) : 0;
    }
    if (before != it->second.unread && onUnreadChanged) onUnreadChanged();
}

bool ImAccount::markRead(const std::shared_ptr<ImMessage>& m) {
    if (!m || !store_ || !m->isAttachedTo(this)) return false;
    // Returns before the count is touched, so marking a message twice lowers it by one only.
    if (m->isRead()) return true;
    m->setIsRead(true);
    store_->updateRead(m->messageId(), true);
    if (isReceived(*m, username_)) {
        auto it = conversations_.find(m->conversationChatter());
        if (it != conversations_.end() && it->second.unread > 0) {
            --it->second.unread;
            if (onUnreadChanged) onUnreadChanged();
        }
    }
    return true;
}

// Deletes only files inside the account's own folder; a body that points elsewhere keeps its file.
// A file that cannot be deleted is passed over without an error.
void ImAccount::removeFiles(const ImMessage& m) {
    std::error_code ec;
    for (const auto& body : m.messageBodies()) {
        for (const auto& p : {body->localPath(), body->thumbnailLocalPath()})
            if (!p.empty() && isOwnFile(p)) std::filesystem::remove(p, ec);
    }
}

// Drops a cached latest message only if it is this one. The flag goes to false instead of a
// successor being chosen, which latest() then reads from the store.
void ImAccount::forget(const ImMessage& m) {
    auto it = conversations_.find(m.conversationChatter());
    if (it == conversations_.end()) return;
    auto& state = it->second;
    if (state.latest && state.latest->messageId() == m.messageId()) state.latestKnown = false, state.latest.reset();
    if (state.latestFromOthers && state.latestFromOthers->messageId() == m.messageId())
        state.latestFromOthersKnown = false, state.latestFromOthers.reset();
}

// The row is removed before forget() makes latest() query again, or the message could come back.
// Its id stays in knownIds_. A message not attached to this account is refused.
bool ImAccount::removeMessage(const std::shared_ptr<ImMessage>& m) {
    if (!m || !store_ || !m->isAttachedTo(this)) return false;
    store_->removeMessage(m->messageId());
    removeFiles(*m);
    forget(*m);
    live_.erase(m->messageId());
    m->attach({});
    if (!m->isRead() && isReceived(*m, username_)) {
        auto it = conversations_.find(m->conversationChatter());
        if (it != conversations_.end() && it->second.unread > 0) {
            --it->second.unread;
            if (onUnreadChanged) onUnreadChanged();
        }
    }
    return true;
}

// Empties the conversation but keeps it in the list, unlike removeConversation().
void ImAccount::removeAllMessages(const std::string& chatter) {
    auto it = conversations_.find(chatter);
    if (it == conversations_.end() || !store_) return;
    store_->removeMessagesOf(chatter);
    std::error_code ec;
    std::filesystem::remove_all(filesFolder(chatter), ec);
    for (auto l = live_.begin(); l != live_.end();) {
        auto m = l->second.lock();
        if (m && m->conversationChatter() == chatter) {
            m->attach({});
            l = live_.erase(l);
        } else {
            ++l;
        }
    }
    auto& state = it->second;
    state.latest.reset();
    state.latestFromOthers.reset();
    // Known to be empty, so latest() answers null without a query.
    state.latestKnown = state.latestFromOthersKnown = true;
    if (state.unread) {
        state.unread = 0;
        if (onUnreadChanged) onUnreadChanged();
    }
}

// Loading and checking both run before any of their errors is returned. The causes are then
// ranked: a store set aside at opening comes first, then a failed load, a failed check, and
// damaged rows met by adopt().
Result<void> ImAccount::reload() {
    if (!store_) return Error(ErrorCode::Database, "the account is closed");
    auto loaded = loadConversations();
    auto checked = store_->check();
    if (!setAside_.empty())
        return Error(ErrorCode::Database, "the message store was damaged and has been set aside as " +
                                              setAside_.filename().string());
    if (!loaded) return loaded.error();
    if (!checked) return checked.error();
    if (damagedRows_ > 0) return Error(ErrorCode::Database, fmt::format("{} stored messages are damaged", damagedRows_));
    return {};
}

// Live messages are detached before the references go, since they may outlive the account. The
// destructor calls this too; a second call finds no store and returns at once.
void ImAccount::close() {
    if (!store_) return;
    for (auto& [id, weak] : live_)
        if (auto m = weak.lock()) m->attach({});
    live_.clear();
    conversations_.clear();
    unsure_.clear();
    store_->close();
    store_.reset();
}

}  // namespace platform::im
