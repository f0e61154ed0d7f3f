-- Friend relations of each logged-in user, kept in step with the server by the friend
-- synchronisation; at most one row per (loginUserId, userId).
CREATE TABLE tsr_friend_list (
    loginUserId TEXT NOT NULL,
    userId TEXT NOT NULL,
    userAvatar TEXT,
    userNickName TEXT,
    userNote TEXT,
    userVIPState TEXT,
    userIndustry TEXT,
    userCompany TEXT,
    userJob TEXT,
    relationType TEXT,
    PRIMARY KEY (loginUserId, userId)
);

-- The server time of the last successful friend synchronisation, one row per logged-in user.
CREATE TABLE tsr_friend_list_recentAccessTime (
    loginUserId TEXT NOT NULL,
    oldestTime TEXT
);
CREATE INDEX tsr_friend_list_recentAccessTime_login ON tsr_friend_list_recentAccessTime (loginUserId);
