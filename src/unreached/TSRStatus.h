#pragma once

#include "unreached/TSRCommentContents.h"
#include "unreached/TSRPhoto.h"
#include "unreached/TSRUser.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A microblog status kept apart from the client's own feed records: text, source, author,
// pictures and comments. Its creation time is stored as the service writes it ("Tue May 14
// 09:30:00 +0800 2024", English names whatever the device's language) and read back as the
// client's relative time ("刚刚", "5分钟前", "昨天 09:30", ...); each read also refills the
// comments with two generated sample comments, numbered by one counter for the process. A
// plain value holder; main thread.
class TSRStatus {
public:
    std::optional<std::string> text;
    std::optional<std::string> source;
    std::optional<std::string> idstr;
    long long reposts_count = 0;
    long long comments_count = 0;
    std::shared_ptr<TSRUser> user;
    std::optional<std::string> thumbnail_pic;
    std::vector<std::shared_ptr<TSRPhoto>> pic_urls;
    std::shared_ptr<TSRCommentContents> comments_content;
    std::vector<std::shared_ptr<TSRCommentContents>> comments;
    double commentsHeight = 0;

    // The record type of the elements of each list field, for a dictionary filling:
    // "pic_urls" holds TSRPhoto.
    static const std::map<std::string, std::string>& objectClassInArray();
    // A record filled from the keys of the field names ("pic_urls" as TSRPhoto records,
    // "user" as a TSRUser).
    static std::shared_ptr<TSRStatus> fromDictionary(const nlohmann::json& dictionary);

    // The relative time of the stored creation time; nullopt when it cannot be read. Refills
    // the comments first.
    std::optional<std::string> created_at();
    void setCreated_at(std::optional<std::string> createdAt) { created_at_ = std::move(createdAt); }

    // Replaces the comments with two generated ones; `type` is not used.
    void getCommentsByType(long long type);
    // The counter the generated comments are numbered with (tests).
    static int generatedCommentCounter();

private:
    std::optional<std::string> created_at_;
};
