#pragma once

#include <nlohmann/json.hpp>

#include <any>
#include <cstdint>
#include <mutex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A posted notification: a name, an optional object (the sender or a value such as a boolean
// number, compared by identity for filtering) and optional user info.
struct Notification {
    std::string name;
    std::shared_ptr<void> object;         // identity of the sender or payload object; may be null
    std::any value;                       // a plain value payload (bool, std::string, ...) if any
    nlohmann::json userInfo;              // null when none
};

// Dropping the token removes the observer (RAII). A token may also be reset explicitly.
class ObserverToken {
public:
    ObserverToken() = default;
    explicit ObserverToken(std::function<void()> remove) : remove_(std::move(remove)) {}
    ObserverToken(ObserverToken&& o) noexcept : remove_(std::move(o.remove_)) { o.remove_ = nullptr; }
    ObserverToken& operator=(ObserverToken&& o) noexcept {
        if (this != &o) { reset(); remove_ = std::move(o.remove_); o.remove_ = nullptr; }
        return *this;
    }
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken() { reset(); }
    void reset() { if (remove_) { auto r = std::move(remove_); remove_ = nullptr; r(); } }
    explicit operator bool() const { return bool(remove_); }

private:
    std::function<void()> remove_;
};

// The process's notification centre. Meant for the main thread; observers run synchronously
// inside post(), on the posting thread, in the order they were added. An observer removed while
// a post is running is skipped, and so is one whose token has gone; one added during a post
// hears only later posts. The centre's own state is locked, so a post from another thread does
// not corrupt it.
class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    using Handler = std::function<void(const Notification&)>;

    // `object` null: any sender; otherwise only notifications whose object is the same pointer.
    [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler handler,
                                            const void* object = nullptr);
    void post(const Notification& n);
    void post(const std::string& name, std::shared_ptr<void> object = nullptr,
              nlohmann::json userInfo = nullptr);
    // Convenience for a plain value payload (e.g. the boolean of "loginStateChange").
    void postValue(const std::string& name, std::any value, nlohmann::json userInfo = nullptr);

    std::size_t observerCount(const std::string& name) const;
    void removeAll();   // tests, and ProcessState::resetAll() for the default centre

private:
    struct Entry {
        std::uint64_t id;
        std::string name;
        const void* object;
        std::shared_ptr<Handler> handler;
    };
    void remove(std::uint64_t id);

    mutable std::mutex m_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
};

}  // namespace platform
