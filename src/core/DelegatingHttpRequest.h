#pragma once

#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"

#include "platform/foundation/WeakRef.h"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The names a delegate protocol gives its callbacks for respondsTo(): its Method enumeration,
// or, for a protocol without one, an enumeration with no values (see DelegatingHttpRequest).
template <class Delegate>
struct DelegateMethodOf {
    enum class type {};
};
template <class Delegate>
    requires requires { typename Delegate::Method; }
struct DelegateMethodOf<Delegate> {
    using type = typename Delegate::Method;
};

// The base of every request class whose replies go to one delegate protocol. It holds the
// delegate weakly, asks respondsTo() in one place, and gives each server operation one line:
//
//   send(kFruit, "pick", {{"userId", userId}},
//        {Method::PickingFruitWithResultBody, &Delegate::pickingFruitWithResultBody},
//        {Method::PickingFruitFailed, &Delegate::pickingFruitFailed}, update);
//
// A body goes first to `update` (optional) when the server carried the operation out
// (replySucceeded), so that shared records and stores are written before the owner hears and
// also when nobody listens; then to the result callback. No body, or a failed transfer, goes to
// the failure callback. A callback is called only while the delegate lives and answers
// respondsTo() for it; a protocol without respondsTo() has every callback counted as
// implemented, and its callbacks are named without a Method ({&Delegate::done}). Values given
// after the member ({Method::M, &Delegate::m, loadType}) follow the request's own arguments.
// An answer that comes once the member it was asked for is no longer logged in reaches neither
// `update` nor a callback (TSRBaseHttpRequest, MemberScope::mayAnswer).
//
// `Self` is the derived request class: handlers of an operation with a course of its own
// (post()) get it, kept alive until one of them has run. Made with std::make_shared; main thread.
template <class Self, class Delegate>
class DelegatingHttpRequest : public TSRBaseHttpRequest {
public:
    using Method = typename DelegateMethodOf<Delegate>::type;

    // Held weakly: pass a shared_ptr, a weak_ptr or a raw `this` of the owner.
    void setDelegate(platform::WeakRef<Delegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<Delegate> delegate() const { return delegate_.lock(); }

protected:
    static constexpr bool kAsksRespondsTo = requires(const Delegate& d, Method m) {
        { d.respondsTo(m) } -> std::convertible_to<bool>;
    };

    // One callback of the delegate with the Method that names it, called with `Args` from the
    // request and then the values bound when it was named.
    template <class... Args>
    class Callback {
    public:
        template <class Call, class... Bound>
        Callback(Method method, Call call, Bound... bound)
            : method_(method), call_(bind(std::move(call), std::move(bound)...)) {}
        template <class Call, class... Bound>
            requires(!kAsksRespondsTo)
        Callback(Call call, Bound... bound) : call_(bind(std::move(call), std::move(bound)...)) {}

        // Tells the delegate of `request`; false when nobody heard (gone, or not implemented).
        bool operator()(const DelegatingHttpRequest& request, Args... args) const {
            auto delegate = request.listener(method_);
            if (!delegate) return false;
            call_(*delegate, args...);
            return true;
        }

    private:
        template <class Call, class... Bound>
        static std::function<void(Delegate&, Args...)> bind(Call call, Bound... bound) {
            if constexpr (sizeof...(Bound) == 0) {
                return call;
            } else {
                return [call = std::move(call), ... bound = std::move(bound)](Delegate& d, Args... args) {
                    std::invoke(call, d, args..., bound...);
                };
            }
        }

        Method method_{};
        std::function<void(Delegate&, Args...)> call_;
    };
    using Reply = Callback<const nlohmann::json&>;   // a "WithResultBody" callback
    using Failure = Callback<>;                      // a "Failed" callback
    using Update = std::function<void(const nlohmann::json& body)>;
    using OnBody = std::function<void(Self& request, const nlohmann::json& body)>;
    using OnFailure = std::function<void(Self& request)>;

    // The usual course (see above): posts the form of `mod` and `fields` to `script`.
    void send(const std::string& script, const std::string& mod, platform::net::Form fields, Reply reply,
              Failure failed, Update update = {}) {
        post(script, mod, std::move(fields), usualCourse(std::move(reply), std::move(update)), std::move(failed));
    }
    // The same with files, as a multipart post.
    void sendMultipart(const std::string& script, const std::string& mod, platform::net::Form fields,
                       const std::vector<platform::net::FilePart>& files, Reply reply, Failure failed,
                       Update update = {}) {
        postMultipart(script, mod, std::move(fields), files, usualCourse(std::move(reply), std::move(update)),
                      std::move(failed));
    }

    // An operation with a course of its own: exactly one of `onBody` and `onFailed` runs, on the
    // main loop, with this request kept alive until then (neither for an answer dropped because
    // its member is no longer logged in).
    void post(const std::string& script, const std::string& mod, platform::net::Form fields, OnBody onBody,
              OnFailure onFailed) {
        auto me = self();
        postOperation(
            script, apiCallForm(mod, std::move(fields)),
            [me, onBody = std::move(onBody)](const nlohmann::json& body) { onBody(*me, body); },
            [me, onFailed = std::move(onFailed)] { onFailed(*me); });
    }
    void postMultipart(const std::string& script, const std::string& mod, platform::net::Form fields,
                       const std::vector<platform::net::FilePart>& files, OnBody onBody, OnFailure onFailed) {
        auto me = self();
        postMultipartOperation(
            script, apiCallForm(mod, std::move(fields)), files,
            [me, onBody = std::move(onBody)](const nlohmann::json& body) { onBody(*me, body); },
            [me, onFailed = std::move(onFailed)] { onFailed(*me); });
    }

    // Calls `callback` with `args` on the delegate while it lives and implements `method`;
    // false when nobody heard.
    template <class... Params, class... Args>
    bool tell(Method method, void (Delegate::*callback)(Params...), Args&&... args) const {
        auto delegate = listener(method);
        if (!delegate) return false;
        ((*delegate).*callback)(std::forward<Args>(args)...);
        return true;
    }
    template <class... Params, class... Args>
        requires(!kAsksRespondsTo)
    bool tell(void (Delegate::*callback)(Params...), Args&&... args) const {
        return tell(Method{}, callback, std::forward<Args>(args)...);
    }
    // Reports a failure on a later turn of the main loop, as a reply would: for an operation
    // refused before anything is sent (an order it carries fails then too, see carry).
    void failLater(Failure failed) {
        later([me = self(), failed = std::move(failed)] { failed(*me); });
        refuseCarried();
    }

    // The delegate while it lives and implements `method` (every method, for a protocol without
    // respondsTo()); else null.
    std::shared_ptr<Delegate> listener([[maybe_unused]] Method method) const {
        auto delegate = delegate_.lock();
        if constexpr (kAsksRespondsTo) {
            if (delegate && !delegate->respondsTo(method)) return nullptr;
        }
        return delegate;
    }

    // This request as its derived class, for handlers that outlive the call.
    std::shared_ptr<Self> self() { return std::static_pointer_cast<Self>(shared_from_this()); }

private:
    static OnBody usualCourse(Reply reply, Update update) {
        return [reply = std::move(reply), update = std::move(update)](Self& me, const nlohmann::json& body) {
            // The shared records change before the owner hears, and also when nobody listens.
            if (update && replySucceeded(body)) update(body);
            reply(me, body);
        };
    }

    platform::WeakRef<Delegate> delegate_;
};
