#include "namecard/NameCardOrders.h"

#include "core/MeReading.h"
#include "core/Prompts.h"
#include "core/RecordedOrder.h"
#include "core/ReplyCode.h"
#include "core/TSRFriendStore.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"
#include "core/TSRUserProfileHttpRequest.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"
#include "platform/services/AnalyticsClient.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using State = UnsettledOrder::State;
using Verdict = UnsettledOrder::Verdict;

constexpr const char* kReportKind = "namecard.report:";

// The profile's fields a save sends that the profile shows back ("mobileNumber" is bound by its
// own operation and not changed by a save), with what the save sent.
std::vector<std::pair<const char*, std::string>> savedFields(const TSRUserElement& e) {
    const std::pair<const char*, const TSRUserElement::Text*> fields[] = {
        {"userNickName", &e.userNickName},   {"userRealName", &e.userRealName},
        {"mobileNumberVisibleFlag", &e.mobileNumberVisibleFlag},
        {"userCity", &e.userCity},           {"userEducation", &e.userEducation},
        {"userSchool", &e.userSchool},       {"userSalary", &e.userSalary},
        {"userIndustry", &e.userIndustry},   {"userCompany", &e.userCompany},
        {"userJob", &e.userJob},             {"userFavorites", &e.userFavorites},
        {"userSignature", &e.userSignature}, {"userSex", &e.userSex},
    };
    std::vector<std::pair<const char*, std::string>> out;
    for (const auto& [key, value] : fields) {
        if (*value) out.emplace_back(key, **value);
    }
    return out;
}

bool holdsFields(const std::vector<std::pair<const char*, std::string>>& fields, const TSRUserElement* stored) {
    if (!stored) return false;
    const auto kept = savedFields(*stored);
    for (const auto& field : fields) {
        const std::string key = field.first;
        const auto it = std::find_if(kept.begin(), kept.end(), [&key](const auto& k) { return k.first == key; });
        if (it == kept.end() || it->second != field.second) return false;
    }
    return true;
}

}  // namespace

namespace NameCardOrders {

void report(const std::string& targetUserId, const std::string& reason, platform::WeakRef<UnsettledOrderWatcher> watcher) {
    const std::string member = TSRSystemInfoTool::getUserId();
    // One kind a user reported, so that only a report of that user asks first.
    const std::string kind = std::string(kReportKind) + targetUserId;
    // No check: the server offers no way to read a report back.
    UnsettledOrder::Course course{.kind = kind,
                                  .scope = kind,
                                  .memberId = member,
                                  .check = {},
                                  .tellElsewhere = sayReported,
                                  .settled =
                                      [](const UnsettledOrder& order) {
                                          if (order.state() == State::Answered) {
                                              platform::services::AnalyticsClient::shared().event(
                                                  "tsr_sarolet_nameCard_report");
                                          }
                                      },
                                  .name = "举报",
                                  .again = "举报",
                                  .whereToLook = {},
                                  .asksAfterNotKnown = true};
    auto again = [targetUserId, reason, watcher] { report(targetUserId, reason, watcher); };
    auto order = UnsettledOrders::press(std::move(course), watcher, std::move(again));
    if (!order) return;
    auto request = std::make_shared<TSRUserProfileHttpRequest>();
    request->carry(order);
    request->userReportWithUserId(member, targetUserId, reason, "");
}

bool isReport(const UnsettledOrder& order) { return order.course().kind.rfind(kReportKind, 0) == 0; }

void sayReported(const UnsettledOrder& order) {
    switch (order.state()) {
    case State::Answered:
        if (const auto code = replyCode(order.body()); code == "0") {
            Prompts::bar("举报成功", platform::ui::MessageBarStyle::Success);
        } else if (code == "1") {
            Prompts::bar("目标用户不存在");
        } else {
            Prompts::bar("举报失败");
        }
        return;
    case State::Failed: Prompts::bar("举报失败"); return;
    case State::NotKnown: Prompts::alert(kReportNotKnown); return;
    case State::Sending:
    case State::Checking:
    case State::CarriedOut:
    case State::NotFound: return;
    }
}

std::shared_ptr<UnsettledOrder> setNote(const std::shared_ptr<const TSRUserElement>& target, const std::string& note,
                                        platform::WeakRef<UnsettledOrderWatcher> watcher, std::function<void()> taken) {
    const std::string member = TSRSystemInfoTool::getUserId();
    const std::string targetId = target && target->userId ? *target->userId : std::string();
    UnsettledOrder::Course course;
    course.kind = "namecard.note";
    course.scope = "namecard.note:" + targetId;
    course.memberId = member;
    course.name = "备注";
    course.again = "设置";
    // The user's profile as the member sees it names the member's note on them.
    course.check = RecordedOrder::checkBy(
        [member, targetId](auto done) { MeReading::profile(member, targetId, std::move(done)); },
        [note](const nlohmann::json& profile) {
            return RecordedOrder::byMark(platform::json::text(profile, "bkname") == note, true);
        });
    course.tellElsewhere = sayNoted;
    // Asked first while an earlier note on the user is not found yet; on "确定", set again.
    auto again = [target, note, watcher, taken] { setNote(target, note, watcher, taken); };
    course.settled = [targetId, note, taken = std::move(taken)](const UnsettledOrder& order) {
        if (!took(order)) return;
        // The stores get the note that was sent (an answer put it in the friend list already).
        if (auto* friends = TSRFriendStore::sharedIfAny()) friends->updateNoteForTargetUserId(targetId, note);
        TSRUserProfileDao::updateUserNoteForUserWithUserId(targetId, note);
        if (taken) taken();
    };
    auto order = UnsettledOrders::press(std::move(course), std::move(watcher), std::move(again));
    if (!order) return nullptr;
    auto request = std::make_shared<TSRUserProfileHttpRequest>();
    request->carry(order);
    request->addNoteWithUserId(member, targetId, note);
    return order;
}

void sayNoted(const UnsettledOrder& order) {
    switch (order.state()) {
    case State::Answered:
        if (const auto code = replyCode(order.body()); code == "1") {
            Prompts::bar("您没有关注该用户，不能为其设置备注");
            return;
        } else if (code != "0") {
            Prompts::bar("修改备注失败");
            return;
        }
        break;
    case State::CarriedOut: break;
    case State::Failed: Prompts::bar("修改备注失败，请检查网络"); return;
    // Not found yet: the order says so itself, and is looked for again.
    case State::NotFound: return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    case State::Sending:
    case State::NotKnown: return;
    }
    Prompts::bar("修改备注成功", platform::ui::MessageBarStyle::Success);
}

std::shared_ptr<UnsettledOrder> saveProfile(const TSRUserElement& element, platform::WeakRef<UnsettledOrderWatcher> watcher,
                                            std::function<void(const UnsettledOrder&)> told) {
    const std::string member = TSRSystemInfoTool::getUserId();
    const auto fields = savedFields(element);
    UnsettledOrder::Course course;
    course.kind = "profile.save";
    course.scope = "profile.info";
    course.memberId = member;
    course.name = "个人资料修改";
    course.again = "提交";
    // A new avatar with every other field as the stored profile has it: only the picture changes,
    // which the profile cannot show.
    const auto stored = TSRUserProfileDao::getUserBaseInfoWithUserId(member);
    const bool avatarAlone = element.avatarFile && holdsFields(fields, stored.get());
    if (!avatarAlone) {
        course.check = RecordedOrder::checkBy(
            [member](auto done) { MeReading::profile(member, member, std::move(done)); },
            [fields](const nlohmann::json& profile) {
                for (const auto& [key, sent] : fields) {
                    if (platform::json::text(profile, key).value_or("") != sent) return Verdict::NotCarriedOut;
                }
                return Verdict::CarriedOut;
            });
    }
    // Asked first while an earlier save is not found yet; on "确定", saved again.
    auto again = [element, watcher, told] { saveProfile(element, watcher, told); };
    course.tellElsewhere = std::move(told);
    course.settled = [avatar = element.avatarFile](const UnsettledOrder& order) {
        // An answer kept the new avatar already; one found carried out is kept as the answer's.
        if (order.state() != State::CarriedOut || !avatar) return;
        if (auto jpeg = avatar->jpegData(TSRMeHttpRequest::kAvatarJpegQuality)) TSRMeHttpRequest::keepOwnAvatar(*jpeg);
    };
    auto order = UnsettledOrders::press(std::move(course), std::move(watcher), std::move(again));
    if (!order) return nullptr;
    auto request = std::make_shared<TSRMeHttpRequest>();
    request->carry(order);
    request->updateUserProfileWithUserElement(element);
    return order;
}

bool took(const UnsettledOrder& order) {
    return order.state() == State::CarriedOut || (order.state() == State::Answered && replySucceeded(order.body()));
}

}  // namespace NameCardOrders
