#pragma once

#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"

#include <memory>
#include <string>

// The wish list's writes as orders whose answer may be lost (UnsettledOrder): goods added to it
// ("wish") and a wish deleted ("wishdel"), each on a request object of its own, so that it
// settles whether or not its screen is still there. Both are judged by the member's own wish
// list ("getwish"): an add was carried out when the list holds a wish of those goods that it did
// not hold just before the add went out (read then), a deletion when the wish is no longer
// listed. One add of the same goods is unsettled at a time, and one deletion of a wish: a press
// meanwhile sends nothing, so that a lost answer never lists the goods twice. What one came to is
// said by the screen that gave it while that shows, else over whatever shows, in the same words.
// Main thread.
namespace WishListOrders {

// What the person calls each.
inline constexpr const char* kAddName = "加入愿望清单";
inline constexpr const char* kDeleteName = "删除梦想";

// The goods added by the member logged in, once the wish list before it is read; null while
// an add of those goods is unsettled (the press takes it on and hears
// UnsettledOrders::kBeingChecked).
std::shared_ptr<UnsettledOrder> add(const std::string& goodsId, platform::WeakRef<UnsettledOrderWatcher> watcher);
// The wish `wishId` of `userId` deleted by the member logged in; null while its deletion is
// unsettled (as add).
std::shared_ptr<UnsettledOrder> remove(const std::string& userId, const std::string& wishId,
                                       platform::WeakRef<UnsettledOrderWatcher> watcher);

// What an add came to, as its screen and any other say it: its answer's words, "添加梦想成功" once
// found carried out, "添加梦想失败" once it cannot have been; that its outcome is being checked
// while it is.
void sayAdded(const UnsettledOrder& order);
// What a deletion came to: an alert "此条梦想删除成功" or "此条梦想删除失败", nothing for an answer
// that refused it; that its outcome is being checked while it is.
void sayRemoved(const UnsettledOrder& order);
// Whether the goods were added or the wish deleted: answered "0", or found carried out.
bool took(const UnsettledOrder& order);

}  // namespace WishListOrders
