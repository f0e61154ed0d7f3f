/*
 * Finds the parse for a comment in three steps: the record's own weak link, the shared cache, then
 * a new parse in the background. Each record and the cache have their own mutex, and no method
 * here holds both at once, so the two cannot deadlock against each other. A hit on the main path
 * goes through adopt(), which ties record and parse together.
 */
#include "unreached/TSRCommentContents.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ProcessState.h"

std::shared_ptr<TSRRichTextParse> TSRCommentContents::Cache::object(const std::string& key) const {
    std::lock_guard l(m_);
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
}

void TSRCommentContents::Cache::setObject(const std::string& key, std::shared_ptr<TSRRichTextParse> parse) {
    std::lock_guard l(m_);
    // Storing a null parse removes the entry, so the map never holds null and a null from object()
    // means a miss.
    if (parse) entries_[key] = std::move(parse);
    else entries_.erase(key);
}

void TSRCommentContents::Cache::removeObject(const std::string& key) {
    std::lock_guard l(m_);
    entries_.erase(key);
}

void TSRCommentContents::Cache::removeAllObjects() {
    std::lock_guard l(m_);
    entries_.clear();
}

std::size_t TSRCommentContents::Cache::count() const {
    std::lock_guard l(m_);
    return entries_.size();
}

TSRCommentContents::Cache& TSRCommentContents::shareCacheForReply() {
    static Cache& cache =
        platform::ProcessState::keep("unreached.commentCache", new Cache, [](Cache& c) { c.removeAllObjects(); });
    return cache;
}

double TSRCommentContents::cellHeight() const {
    std::lock_guard l(m_);
    return cellHeight_;
}

void TSRCommentContents::setCellHeight(double h) {
    std::lock_guard l(m_);
    cellHeight_ = h;
}

std::string TSRCommentContents::cacheKey() const { return commentContent.value_or("(null)"); }

std::shared_ptr<TSRRichTextParse> TSRCommentContents::linkedMatch() const {
    std::lock_guard l(m_);
    return match_.lock();
}

void TSRCommentContents::setMatch(const std::shared_ptr<TSRRichTextParse>& parse) {
    std::lock_guard l(m_);
    match_ = parse;
}

void TSRCommentContents::adopt(const std::shared_ptr<TSRRichTextParse>& parse) {
    {
        std::lock_guard l(m_);
        match_ = parse;
        cellHeight_ = parse->height();
    }
    // Done after the lock is released, because m_ is not recursive and a read of the record from
    // within this call would block.
    parse->setDataObject(weak_from_this());
}

std::shared_ptr<TSRRichTextParse> TSRCommentContents::getMatch() {
    if (auto linked = linkedMatch()) {
        // Adopted again although already linked: another record with the same text may have become
        // the parse's data object since.
        adopt(linked);
        return linked;
    }
    auto cached = shareCacheForReply().object(cacheKey());
    if (!cached) return nullptr;
    adopt(cached);
    return cached;
}

std::shared_ptr<TSRRichTextParse> TSRCommentContents::getMatchData(MatchCallback callback, std::shared_ptr<void> data) {
    // On a hit the parse is returned at once and the callback is not called, so callers must
    // handle both ways.
    if (auto found = getMatch()) return found;
    platform::DispatchQueue::global()->async(
        [self = shared_from_this(), key = cacheKey(), callback = std::move(callback), data = std::move(data)] {
            auto parse = TSRRichTextParse::parse(self->commentContent.value_or(""));
            // This only links the parse; the record's height and the parse's data object are set
            // when a later lookup adopts it.
            self->setMatch(parse);
            shareCacheForReply().setObject(key, parse);
            if (callback) callback(parse, data);
        });
    return nullptr;
}

void TSRCommentContents::setMatch() {
    if (linkedMatch() && title) return;
    auto& cache = shareCacheForReply();
    auto found = cache.object(cacheKey());
    if (found && title) adopt(found);
    // Puts the entry back if the cache dropped it after the lookup above.
    if (found) cache.setObject(cacheKey(), found);
}
