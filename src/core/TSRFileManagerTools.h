#pragma once

#include "platform/foundation/Result.h"

#include <string>

// Where the client's own files live in the Documents folder: chat-info files under
// "userChat/<record id>/", wish-bottle voices under "wishBottle/<bottle id>/", the own avatar
// and chat background under "myFolder/<session user id>/". Each method makes the holding
// folder when nothing stands at its path (logging "create folder result:%d") and returns the
// file path. Ids and file names come from server replies, so they must be plain tokens (digits,
// letters, '_' and '-'; a file name may also hold dots but not be "." or ".."): anything else
// fails with InvalidArgument and nothing is made. Main thread.
class TSRFileManagerTools {
public:
    static platform::Result<std::string> pathForChatId(const std::string& chatId, const std::string& fileName);
    static platform::Result<std::string> pathForWishBottleId(const std::string& wishBottleId,
                                                             const std::string& fileName);
    static platform::Result<std::string> pathForCurrentLoginUserAvatar();
    static platform::Result<std::string> pathForCurrentLoginUserChatBackgroundImagePath();
    // Makes the folder (and its parents) when nothing exists at `folderPath`.
    static void createVoiceTempFolder(const std::string& folderPath);

    // True for a non-empty id of digits, ASCII letters, '_' and '-'.
    static bool isPlainToken(const std::string& id);
    // A plain token that may also hold '.', but is neither "." nor "..".
    static bool isPlainFileName(const std::string& name);
};
