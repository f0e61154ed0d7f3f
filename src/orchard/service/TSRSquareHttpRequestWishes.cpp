// The wish-bottle operations of TSRSquareHttpRequest ("mall.php"): hanging a bottle, shaking
// a tree (fetching and converting the voice of a voice bottle before it is reported) and
// deleting a bottle, with the local wish-bottle table and voice files they keep.

#include "orchard/service/TSRSquareDao.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/VoiceConverter.h"

#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRFileManagerTools.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"

namespace {

void logLine(const std::string& line) { platform::logLine("TSRSquareHttpRequest", line); }

}  // namespace

void TSRSquareHttpRequest::hangWishBottleWithUserId(const std::string& userId, const std::string& targetUserId,
                                                    const std::string& contentType, const std::string& wishContent,
                                                    const std::optional<std::string>& wishFile,
                                                    const std::optional<std::string>& wishAmrFile) {
    std::vector<platform::net::FilePart> files;
    if (wishFile) {
        if (contentType == "2") {
            files.push_back({"wishFile", "wishFile.png", "image/png", *wishFile});
        } else if (contentType == "3") {
            // The AMR conversion is what goes up: without it there is no voice to send.
            if (!wishAmrFile || wishAmrFile->empty()) {
                logLine("hangWishBottle: the voice has no AMR data");
                failLater({Method::HangWishBottleFailed, &Delegate::hangWishBottleFailed});
                return;
            }
            files.push_back({"wishFile", "wishFile.amr", "audio/amr", *wishAmrFile});
        }
    }
    postMultipart(
        kMall, "handle",
        {{"userId", userId}, {"targetUserId", targetUserId}, {"contentType", contentType}, {"wishContent", wishContent}},
        files,
        [userId, targetUserId, contentType, wishContent, wishFile](TSRSquareHttpRequest& me, const nlohmann::json& body) {
            me.hangReplied(body, userId, targetUserId, contentType, wishContent, wishFile);
        },
        Failure{Method::HangWishBottleFailed, &Delegate::hangWishBottleFailed});
}

void TSRSquareHttpRequest::hangReplied(const nlohmann::json& body, const std::string& userId,
                                       const std::string& targetUserId, const std::string& contentType,
                                       const std::string& wishContent, const std::optional<std::string>& wishFile) {
    // Only a bottle on the sender's own tree is kept locally.
    if (replySucceeded(body) && userId == targetUserId) {
        auto bottle = std::make_shared<TSRWishBottleElement>();
        bottle->userId = userId;
        bottle->userNickName = TSRSystemInfoTool::getUserNickName();
        bottle->userAvatar = "";
        bottle->wishBottleId = platform::json::text(body, "wishBottleId");
        bottle->contentType = contentType;
        bottle->wishContent = wishContent;
        bottle->pubTime = platform::json::text(body, "pubTime");
        bottle->wishContentFileName = "";
        // The row names the recording only once the recording is on disk.
        if (contentType == "3" && wishFile && bottle->wishBottleId) {
            auto path = TSRFileManagerTools::pathForWishBottleId(*bottle->wishBottleId, *bottle->wishBottleId + ".wav");
            if (!path) {
                logLine("hangWishBottle: " + path.error().message);
            } else if (auto written = platform::files::writeAtomically(*path, *wishFile); !written) {
                logLine("hangWishBottle: " + written.error().message);
            } else {
                bottle->wishContentFileName = *path;
            }
        }
        TSRSquareDao::addWishBottleWithElement(bottle.get());
    }
    tell(Method::HangWishBottleWithResultBody, &Delegate::hangWishBottleWithResultBody, body);
}

void TSRSquareHttpRequest::shakeWishBottleWithUserId(const std::string& userId, const std::string& targetId) {
    post(
        kMall, "shake", {{"userId", userId}, {"targetUserId", targetId}},
        [](TSRSquareHttpRequest& me, const nlohmann::json& body) { me.shakeReplied(body); },
        Failure{Method::ShakeWishBottleFailed, &Delegate::shakeWishBottleFailed});
}

void TSRSquareHttpRequest::shakeReplied(const nlohmann::json& body) {
    if (!replySucceeded(body)) {
        deliverShaken(body, nullptr);   // no bottle came down
        return;
    }
    auto bottle = std::make_shared<TSRWishBottleElement>();
    bottle->userId = platform::json::text(body, "userId");
    bottle->userAvatar = platform::json::text(body, "userAvatar");
    bottle->userNickName = platform::json::text(body, "userNickName");
    bottle->wishBottleId = platform::json::text(body, "wishBottleId");
    bottle->contentType = platform::json::text(body, "contentType");
    bottle->wishContent = platform::json::text(body, "wishContent");
    bottle->pubTime = platform::json::text(body, "pubTime");
    bottle->wishContentFileName = "";

    if (bottle->contentType != std::optional<std::string>("3")) {
        TSRSquareDao::addWishBottleWithElement(bottle.get());
        deliverShaken(body, bottle);
        return;
    }

    // A voice bottle: its AMR file goes into the bottle's own folder under the last component
    // of its address, and is converted to "<stem>.wav" beside it. The id and the file name come
    // from the server, so the path tools accept only plain names.
    const std::string address = bottle->wishContent.value_or("");
    const std::string fileName = address.substr(address.find_last_of('/') + 1);
    const std::string stem = fileName.substr(0, fileName.find('.'));
    auto fail = [this](const std::string& why) {
        logLine("shakeWishBottle: " + why);
        tell(Method::ShakeWishBottleFailed, &Delegate::shakeWishBottleFailed);
    };
    if (!platform::text::isHttpUrl(address)) return fail("the voice address is not an http(s) address");
    if (!bottle->wishBottleId) return fail("the bottle has no id");
    if (stem.empty()) return fail("the voice address names no file");
    auto amrPath = TSRFileManagerTools::pathForWishBottleId(*bottle->wishBottleId, fileName);
    if (!amrPath) return fail(amrPath.error().message);
    auto wavPath = TSRFileManagerTools::pathForWishBottleId(*bottle->wishBottleId, stem + ".wav");
    if (!wavPath) return fail(wavPath.error().message);

    // The same bottle shaken down before: its voice is here already, only the fetch is skipped.
    if (platform::files::exists(*amrPath)) {
        finishVoiceBottle(body, bottle, *amrPath, *wavPath);
        return;
    }
    // The download lands under a temporary name and is moved into place only when complete.
    auto me = self();
    manager()->download(
        address, *amrPath,
        [me, body, bottle, amr = *amrPath, wav = *wavPath](const std::filesystem::path&) {
            me->finishVoiceBottle(body, bottle, amr, wav);
        },
        [me](const platform::Error& error) {
            logLine("shakeWishBottle: the voice download failed: " + error.message);
            me->tell(Method::ShakeWishBottleFailed, &Delegate::shakeWishBottleFailed);
        });
}

void TSRSquareHttpRequest::finishVoiceBottle(const nlohmann::json& body,
                                             const std::shared_ptr<TSRWishBottleElement>& bottle,
                                             const std::string& amrPath, const std::string& wavPath) {
    bottle->wishContentFileName = wavPath;
    if (!VoiceConverter::amrToWav(amrPath, wavPath)) {
        // What came down is no voice (an error page, say): drop it so that the next shake of
        // this bottle fetches it again instead of failing for good.
        if (auto removed = platform::files::remove(amrPath); !removed) logLine(removed.error().message);
        logLine("shakeWishBottle: the voice could not be converted");
        tell(Method::ShakeWishBottleFailed, &Delegate::shakeWishBottleFailed);
        return;
    }
    TSRSquareDao::addWishBottleWithElement(bottle.get());
    deliverShaken(body, bottle);
}

void TSRSquareHttpRequest::deliverShaken(const nlohmann::json& body,
                                         const std::shared_ptr<TSRWishBottleElement>& bottle) {
    tell(Method::ShakeWishBottleWithResultBodyWithWishBottleElement,
         &Delegate::shakeWishBottleWithResultBodyWithWishBottleElement, body, bottle);
}

void TSRSquareHttpRequest::deleteWishBottleWithUserId(const std::string& userId, const std::string& wishBottleId) {
    TSRWishBottleElement bottle;
    bottle.wishBottleId = wishBottleId;
    TSRSquareDao::deleteWishBottleWithElement(&bottle);
    send(kMall, "delhandle", {{"userId", userId}, {"wishBottleId", wishBottleId}},
         {Method::DeleteWishBottleWithResultBody, &Delegate::deleteWishBottleWithResultBody},
         {Method::DeleteWishBottleFailed, &Delegate::deleteWishBottleFailed});
}
