#pragma once

#include "unreached/TSRRichTextParse.h"

#include "platform/ui/AttributedString.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// One comment of a microblog status, and the data object of its rich-text parse. Parses are
// shared through one process-wide cache keyed by the comment text, so two comments with the
// same text share one parse; whichever record looked it up last is the parse's data object.
// A record links its parse weakly: the cache (or a caller) keeps parses alive, and a parse the
// cache has dropped is looked up again. The lookups run on the main thread; the background
// parse of getMatchData() runs on a global queue and calls back there.
class TSRCommentContents : public std::enable_shared_from_this<TSRCommentContents> {
public:
    // The shared cache of parses: made once, holding as many entries as it is given (stored
    // without a cost, so the limit never evicts by itself); it may drop entries at any time.
    class Cache {
    public:
        static constexpr long long kTotalCostLimit = 314572;   // 0.3 MB
        long long totalCostLimit() const { return kTotalCostLimit; }
        std::shared_ptr<TSRRichTextParse> object(const std::string& key) const;
        void setObject(const std::string& key, std::shared_ptr<TSRRichTextParse> parse);
        void removeObject(const std::string& key);
        void removeAllObjects();
        std::size_t count() const;

    private:
        mutable std::mutex m_;
        std::map<std::string, std::shared_ptr<TSRRichTextParse>> entries_;
    };
    static Cache& shareCacheForReply();

    using MatchCallback = std::function<void(std::shared_ptr<TSRRichTextParse> parse, std::shared_ptr<void> data)>;

    std::optional<std::string> commentContent;
    std::optional<std::string> commentId;
    std::optional<std::string> userId;
    std::optional<std::string> userNickName;
    std::optional<std::string> repliedUserId;
    std::optional<std::string> repliedUserNickName;
    std::optional<std::string> commentTime;
    std::optional<platform::ui::AttributedString> title;

    double cellHeight() const;
    void setCellHeight(double h);

    // The cache key: the comment text ("(null)" for none, as it is formatted).
    std::string cacheKey() const;

    // The linked parse, else the cached one (linked now); the record becomes its data object
    // and takes its height. nullptr on a miss.
    std::shared_ptr<TSRRichTextParse> getMatch();
    // getMatch:data: as getMatch(); on a miss nothing comes back now: the parse is made on a
    // global queue, linked, cached and handed to `callback` with `data` there.
    std::shared_ptr<TSRRichTextParse> getMatchData(MatchCallback callback, std::shared_ptr<void> data);
    // Links the cached parse when the record holds a title and none is linked yet, and stores
    // a found entry again under its key.
    void setMatch();
    void setMatch(const std::shared_ptr<TSRRichTextParse>& parse);
    std::shared_ptr<TSRRichTextParse> linkedMatch() const;

private:
    void adopt(const std::shared_ptr<TSRRichTextParse>& parse);

    mutable std::mutex m_;
    std::weak_ptr<TSRRichTextParse> match_;
    double cellHeight_ = 0;
};
