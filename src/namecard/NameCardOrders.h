#pragma once

#include "core/TSRUserElement.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"

#include <functional>
#include <memory>
#include <string>

// The name cards' and the profile form's writes as orders whose answer may be lost
// (UnsettledOrder), each on a request object of its own, so that it settles whether or not its
// screen is still there:
// - a report of a user ("report"): the server offers no way to read a report back, so a lost
//   answer leaves its outcome not known, and the words say so; the member's next report of that
//   user within the hour then goes out only once the person has said so
//   (UnsettledOrder::Course::asksAfterNotKnown), so that one report meant is never two by accident;
// - a note on a user ("updatebkname"): its check reads the user's profile as the member sees it,
//   whose "bkname" is the note once it took; the friend store and the profile store then hold it,
//   whichever screen shows;
// - the own profile ("updateuinfo"): its check reads the own profile, which holds every field
//   sent once it took. A save that changes nothing but the avatar cannot be judged so (the
//   picture's address may stay), and a lost answer leaves its outcome not known.
// One of each of a member's (a report or a note of each user) is unsettled at a time: a press
// meanwhile sends nothing and hears that its outcome is being checked. Main thread.
namespace NameCardOrders {

// What the person calls each.
inline constexpr const char* kReportName = "投诉和举报";
inline constexpr const char* kNoteName = "设置备注";
inline constexpr const char* kProfileName = "修改个人资料";

// What a report whose answer was lost says.
inline constexpr const char* kReportNotKnown = "网络不给力，无法确认举报是否已经送达，它可能已经送达。";

// A report of `targetUserId` by the member logged in, with the reason as the person chose it;
// asked first when the last one's outcome is not known.
void report(const std::string& targetUserId, const std::string& reason,
            platform::WeakRef<UnsettledOrderWatcher> watcher);
bool isReport(const UnsettledOrder& order);
// "举报成功", "目标用户不存在" or "举报失败" for an answer, "举报失败" for one that cannot have gone
// through, kReportNotKnown (an alert) for a lost answer.
void sayReported(const UnsettledOrder& order);

// The note `note` on `target` by the member logged in; `taken` runs once it took, after the
// stores hold it, whichever screen shows. Null while a note on that user is unsettled.
std::shared_ptr<UnsettledOrder> setNote(const std::shared_ptr<const TSRUserElement>& target, const std::string& note,
                                        platform::WeakRef<UnsettledOrderWatcher> watcher, std::function<void()> taken);
// "修改备注成功" once it took; the answer's words ("您没有关注该用户，不能为其设置备注", "修改备注失败");
// "修改备注失败，请检查网络" once it cannot have been carried out; that its outcome is being checked
// while it is.
void sayNoted(const UnsettledOrder& order);

// The own profile as `element` holds it (the form's fields and a new avatar, if any) by the
// member logged in; `told` says what it came to once its screen has gone. Null while a save is
// unsettled.
std::shared_ptr<UnsettledOrder> saveProfile(const TSRUserElement& element, platform::WeakRef<UnsettledOrderWatcher> watcher,
                                            std::function<void(const UnsettledOrder&)> told);
// What a save whose new avatar alone cannot be judged says when its answer was lost.
inline constexpr const char* kAvatarNotKnown =
    "网络不给力，无法确认新头像是否已经保存成功，它可能已经生效；如有需要，可以再提交一次。";

// Whether the write took: answered "0", or found carried out.
bool took(const UnsettledOrder& order);

}  // namespace NameCardOrders
