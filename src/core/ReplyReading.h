#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// One reply the client asks for by itself, with no screen to hear it (what the check of an order
// reads): the delegate of a request of its own, holding itself from start() until finish() has
// handed `done` the reply's body, or nullopt when none came (the request failed, or the reply had
// no body). `done` runs once, on the main loop. Derive once per delegate protocol and operation:
// override respondsTo() and the operation's two callbacks, each calling finish(). Made with
// std::make_shared; main thread.
template <class Delegate>
class ReplyReading : public Delegate, public std::enable_shared_from_this<ReplyReading<Delegate>> {
public:
    using Done = std::function<void(std::optional<nlohmann::json> body)>;

    explicit ReplyReading(Done done) : done_(std::move(done)) {}

protected:
    // Makes this the delegate of `request` and sends with it; holds itself until finish(). The
    // reading is its order's, which tells only its member: it is answered whoever is logged in.
    template <class Request, class Send>
    void start(const std::shared_ptr<Request>& request, Send send) {
        self_ = this->shared_from_this();
        request->ownerTellsItsMember();
        request->setDelegate(self_);
        send(*request);
    }
    void finish(std::optional<nlohmann::json> body) {
        auto keep = std::move(self_);
        if (auto done = std::exchange(done_, nullptr)) done(std::move(body));
    }

private:
    Done done_;
    std::shared_ptr<ReplyReading> self_;
};
