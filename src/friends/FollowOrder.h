#pragma once

#include "core/TSRUserElement.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakRef.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

// Following and unfollowing a user ("attention", "cancelattention") as orders whose answer may be
// lost (UnsettledOrder): the check reads the member's friend lists ("getfriend", whole) for the
// relation with the user. A follow or unfollow the server is found to have carried out changes
// the friend store as an answer "0" does, so the friend lists follow. One follow or unfollow of a
// user by a member is unsettled at a time. What one came to is said over whatever screen shows
// once its own screen has gone, in the name card's words. Main thread.
namespace FollowOrder {

enum class Kind { Follow, Unfollow };

// Posted on the default centre once a follow or unfollow changed the relation, whatever screen
// shows (its value is the user's id as text): the friend lists on screen read the store again.
inline constexpr const char* kRelationChangedNotification = "followOrderRelationChanged";
// `heard` runs with the user's id of each change from now on, until the token goes.
[[nodiscard]] platform::ObserverToken observeRelationChanges(std::function<void(const std::string& userId)> heard);

// The member's follow or unfollow of that user not yet settled, if any.
std::shared_ptr<UnsettledOrder> unsettled(const std::string& targetUserId);

struct Placing {
    Kind kind = Kind::Follow;
    // The user; a follow adds this record to the friend list when it has no row.
    std::shared_ptr<const TSRUserElement> target;
    platform::WeakRef<UnsettledOrderWatcher> watcher;
    // Runs once the order has settled, after the friend store changed (may be empty).
    std::function<void(const UnsettledOrder&)> settled;
};

// The order by the member logged in, begun; null while another of that user is unsettled.
std::shared_ptr<UnsettledOrder> place(Placing placing);
// A press of a follow or unfollow button (UnsettledOrders::press): while an order of that user is
// unsettled, a press of its kind takes it on (one of the other kind hears which waits), nothing
// going out (null); while an earlier one of its kind is not found yet, the person is asked first;
// else the order is placed.
std::shared_ptr<UnsettledOrder> press(Placing placing);

// A screen's own steps for what a follow or unfollow came to.
struct Steps {
    // Its answer's handler.
    std::function<void(const nlohmann::json& body)> answered;
    // What the screen does for an answer "0".
    std::function<void()> carriedOut;
    // Its failure words: the order cannot have been carried out; empty where the screen says
    // nothing of a failure. (One the check did not find is said in its own words.)
    std::function<void()> failed;
};
// A screen's orderMovedOn: says that the outcome is being checked while it is, else runs the
// step of what the order came to.
void moveOn(const UnsettledOrder& order, const Steps& steps);
// The orderMovedOn of a screen whose follow is answered by `answered` (its reply handler, given
// the body and the user's id) and fails with `failed`, and whose success found by a check is the
// bar "关注成功".
void moveOnSaying(const UnsettledOrder& order, std::function<void(const nlohmann::json& body, const std::string& userId)> answered,
                  std::function<void()> failed);

// Whether the relation changed: answered "0", or found carried out.
bool took(const UnsettledOrder& order);
// What the order is, and whose relation it changes.
Kind kindOf(const UnsettledOrder& order);
std::string targetUserId(const UnsettledOrder& order);

}  // namespace FollowOrder
