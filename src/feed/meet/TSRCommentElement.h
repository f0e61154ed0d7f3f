#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One comment of the status detail: a first-level comment with its replies under son, or one
// of those replies (whose son stays empty). Built from a comment dictionary of the detail and
// comment replies. Every field is text, unset where the dictionary lacks its key. Main thread.
struct TSRCommentElement {
    using Text = std::optional<std::string>;

    Text commentId;   // key "id"
    Text upid;        // the comment answered; "0" for a first-level comment
    Text doid;
    Text uid;
    Text username;
    Text userAvatar;
    Text message;
    Text grade;       // "1" a comment on the status, "2" a reply
    std::vector<std::shared_ptr<TSRCommentElement>> son;

    // The relative time of the stored Unix seconds (FeedTime::relativeText).
    std::string dateline() const;
    const Text& datelineValue() const { return dateline_; }
    void setDateline(Text seconds) { dateline_ = std::move(seconds); }

    // One comment and its replies (one level: a reply's own "son" is not read).
    static std::shared_ptr<TSRCommentElement> fromDictionary(const nlohmann::json& dic);
    // One record per entry of the array, in order; an absent list gives none.
    static std::vector<std::shared_ptr<TSRCommentElement>> listFromArray(const nlohmann::json& array);

private:
    Text dateline_;
};
