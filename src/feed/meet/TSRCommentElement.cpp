/*
 * Builds the detail's comment tree from JSON: listFromArray makes each entry through
 * fromDictionary, which reads a comment and its replies with the same field reader.
 */
#include "feed/meet/TSRCommentElement.h"

#include "feed/meet/FeedTime.h"

#include "platform/foundation/Json.h"

namespace {

// Leaves son empty. Since replies are built by this function and not by fromDictionary, the tree
// stops at one level of replies.
std::shared_ptr<TSRCommentElement> withoutReplies(const nlohmann::json& dic) {
    using platform::json::text;
    auto e = std::make_shared<TSRCommentElement>();
    e->commentId = text(dic, "id");
    e->upid = text(dic, "upid");
    e->doid = text(dic, "doid");
    e->uid = text(dic, "uid");
    e->username = text(dic, "username");
    e->userAvatar = text(dic, "userAvatar");
    e->message = text(dic, "message");
    e->grade = text(dic, "grade");
    e->setDateline(text(dic, "dateline"));
    return e;
}

}  // namespace

std::string TSRCommentElement::dateline() const { return FeedTime::relativeText(dateline_); }

std::shared_ptr<TSRCommentElement> TSRCommentElement::fromDictionary(const nlohmann::json& dic) {
    auto e = withoutReplies(dic);
    for (const auto& reply : platform::json::array(dic, "son")) e->son.push_back(withoutReplies(reply));
    return e;
}

std::vector<std::shared_ptr<TSRCommentElement>> TSRCommentElement::listFromArray(const nlohmann::json& array) {
    std::vector<std::shared_ptr<TSRCommentElement>> list;
    // Iterating a JSON object would visit its member values as if they were comments, so anything
    // but an array gives an empty list.
    if (!array.is_array()) return list;
    for (const auto& dic : array) list.push_back(fromDictionary(dic));
    return list;
}
