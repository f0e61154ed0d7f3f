-- Wish bottles hung by the user or shaken down from trees, scoped by the logged-in user.
CREATE TABLE tsr_orchard_wishBottle (
    loginUserId TEXT,
    userId TEXT,
    userAvatar TEXT,
    userNickName TEXT,
    wishBottleId TEXT,
    contentType TEXT,
    wishContent TEXT,
    wishContentFileName TEXT,
    pubTime TEXT
);
CREATE INDEX tsr_orchard_wishBottle_login ON tsr_orchard_wishBottle (loginUserId, userId);

-- Number of unread orchard messages of each logged-in user.
CREATE TABLE tsr_orchard_notReadedMsgNumber (
    loginUserId TEXT,
    msgNumber INTEGER NOT NULL DEFAULT 0
);
