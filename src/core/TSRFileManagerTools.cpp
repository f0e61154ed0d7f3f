/*
 * Builds the paths of per-record files under the documents folder. The path functions differ only
 * in their folder kind and names: pathInDocuments() checks the id and the file name, makes the
 * folder and joins the parts. No file is created here.
 */
#include "core/TSRFileManagerTools.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <cctype>

namespace {

void makeFolderIfMissing(const std::string& folder) {
    if (platform::files::exists(folder)) return;
    auto made = platform::files::createDirectories(folder);
    // A failure is only logged: pathInDocuments() still returns its path, so the caller meets the
    // failure on using the file.
    platform::logLine("files", "create folder result:" + std::string(made ? "1" : "0"));
}

platform::Result<std::string> pathInDocuments(const char* kind, const std::string& id, const std::string& fileName) {
    // Both checks come before the folder is made, and neither predicate lets a '/' through, so
    // each part stays one path component.
    if (!TSRFileManagerTools::isPlainToken(id)) {
        return platform::Error(platform::ErrorCode::InvalidArgument, std::string("not a plain id for ") + kind);
    }
    if (!TSRFileManagerTools::isPlainFileName(fileName)) {
        return platform::Error(platform::ErrorCode::InvalidArgument, std::string("not a plain file name for ") + kind);
    }
    const std::string folder = platform::paths::documents().string() + "/" + kind + "/" + id;
    makeFolderIfMissing(folder);
    return folder + "/" + fileName;
}

}  // namespace

bool TSRFileManagerTools::isPlainToken(const std::string& id) {
    if (id.empty()) return false;
    for (unsigned char c : id) {
        // isalnum() depends on the locale and may accept a byte such as 0xE9; the last test keeps
        // the set to ASCII.
        if (!(std::isalnum(c) || c == '_' || c == '-') || c >= 0x80) return false;
    }
    return true;
}

bool TSRFileManagerTools::isPlainFileName(const std::string& name) {
    // The loop below lets dots through, so the names for the folder itself and its parent are
    // refused here; "a..b" passes as an ordinary name.
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.') || c >= 0x80) return false;
    }
    return true;
}

platform::Result<std::string> TSRFileManagerTools::pathForChatId(const std::string& chatId, const std::string& fileName) {
    return pathInDocuments("userChat", chatId, fileName);
}

platform::Result<std::string> TSRFileManagerTools::pathForWishBottleId(const std::string& wishBottleId,
                                                                       const std::string& fileName) {
    return pathInDocuments("wishBottle", wishBottleId, fileName);
}

platform::Result<std::string> TSRFileManagerTools::pathForCurrentLoginUserAvatar() {
    const std::string userId = TSRSystemInfoTool::getUserId();
    return pathInDocuments("myFolder", userId, userId + ".jpg");
}

platform::Result<std::string> TSRFileManagerTools::pathForCurrentLoginUserChatBackgroundImagePath() {
    return pathInDocuments("myFolder", TSRSystemInfoTool::getUserId(), "chat_bg_default.jpg");
}

void TSRFileManagerTools::createVoiceTempFolder(const std::string& folderPath) { makeFolderIfMissing(folderPath); }
