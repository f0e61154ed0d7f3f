-- Messages relayed through the application server (fruit gifts, orchard messages); a row
-- belongs to its receiver (toUserId).
CREATE TABLE tsr_user_chatInfo (
    chatId TEXT,
    messageMode TEXT,
    fromUserId TEXT,
    fromUserNickName TEXT,
    fromUserAvatar TEXT,
    toUserId TEXT,
    toUserNickName TEXT,
    toUserAvatar TEXT,
    messageType TEXT,
    messageContentType TEXT,
    messageContent TEXT,
    messageContentFileName TEXT,
    messagePubTime TEXT,
    isReaded INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX tsr_user_chatInfo_receiver ON tsr_user_chatInfo (toUserId, messageMode, isReaded);

-- Unread chat messages per peer of each logged-in user.
CREATE TABLE tsr_sarolet_notReadedMsgNumber (
    loginUserId TEXT,
    userId TEXT,
    msgNumber INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX tsr_sarolet_notReadedMsgNumber_peer ON tsr_sarolet_notReadedMsgNumber (loginUserId, userId);
