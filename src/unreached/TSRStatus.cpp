/*
 * Turns a service dictionary into a status record and renders its creation time as relative text.
 * Filling is lenient: a missing or mistyped part leaves a default instead of failing the whole
 * record. Reading created_at() is not a pure read, because it replaces the comments and advances
 * the process-wide counter even when it then returns nullopt.
 */
#include "unreached/TSRStatus.h"

#include "core/DateYH.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/ProcessState.h"

#include <fmt/format.h>

namespace {

int& commentCounter() {
    // The callback zeroes the int in place, so the reference bound here stays good after a reset.
    static int& n = platform::ProcessState::keep("unreached.statusComments", new int(0), [](int& v) { v = 0; });
    return n;
}

}  // namespace

const std::map<std::string, std::string>& TSRStatus::objectClassInArray() {
    static const std::map<std::string, std::string> classes{{"pic_urls", "TSRPhoto"}};
    return classes;
}

std::shared_ptr<TSRStatus> TSRStatus::fromDictionary(const nlohmann::json& dictionary) {
    auto status = std::make_shared<TSRStatus>();
    // Anything but an object gives an empty record, never null.
    if (!dictionary.is_object()) return status;
    using platform::json::text;
    status->text = text(dictionary, "text");
    status->source = text(dictionary, "source");
    status->created_at_ = text(dictionary, "created_at");
    status->idstr = text(dictionary, "idstr");
    status->reposts_count = platform::json::integer(dictionary, "reposts_count").value_or(0);
    status->comments_count = platform::json::integer(dictionary, "comments_count").value_or(0);
    status->thumbnail_pic = text(dictionary, "thumbnail_pic");
    // The user stays null unless the value is an object, so callers must check it.
    if (const auto* user = platform::json::find(dictionary, "user"); user && user->is_object()) {
        status->user = TSRUser::fromDictionary(*user);
    }
    if (const auto* pictures = platform::json::find(dictionary, "pic_urls"); pictures && pictures->is_array()) {
        for (const auto& p : *pictures) {
            // Elements that are not objects are skipped, so pic_urls can be shorter than the array
            // it came from.
            if (!p.is_object()) continue;
            status->pic_urls.push_back(std::make_shared<TSRPhoto>(TSRPhoto{text(p, "thumbnail_pic")}));
        }
    }
    return status;
}

int TSRStatus::generatedCommentCounter() { return commentCounter(); }

void TSRStatus::getCommentsByType(long long) {
    int& n = commentCounter();
    auto first = std::make_shared<TSRCommentContents>();
    first->commentContent = fmt::format("怎么了怎么了{}", n);
    first->commentId = fmt::format("{}", n);
    // The counter moves on between the two comments. Starting from 0, the first is numbered 0 and
    // the second 1, and the counter stays at 1, so the next call's first comment is 1 again. Only
    // the first comment gets an id.
    ++n;
    first->setMatch();
    auto second = std::make_shared<TSRCommentContents>();
    second->commentContent = fmt::format("[开心][酷] {} ", n);
    second->setMatch();
    comments = {first, second};
}

std::optional<std::string> TSRStatus::created_at() {
    getCommentsByType(1);
    if (!created_at_) return std::nullopt;
    // The service writes English names whatever the device's language.
    const auto date = platform::DateFormatter("EEE MMM dd HH:mm:ss Z yyyy", "en_US").parse(*created_at_);
    if (!date) return std::nullopt;
    return DateYH::relativeDescription(*date);
}
