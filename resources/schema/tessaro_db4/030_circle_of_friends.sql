-- The locally cached feed, one set of rows per feed mode. The store enforces no uniqueness:
-- its data manager deletes a status before storing it again.
CREATE TABLE tsr_circleOfFriends_message (
    doid TEXT,
    uid TEXT,
    username TEXT,
    userAvatar TEXT,
    dateline TEXT,
    message TEXT,
    loginUserId TEXT,
    messageMode TEXT,
    commentListCount TEXT,
    likeUserListCount TEXT,
    likeState TEXT,
    vipState TEXT
);
CREATE INDEX tsr_circleOfFriends_message_doid ON tsr_circleOfFriends_message (doid, messageMode);

CREATE TABLE tsr_circleOfFriends_messageContentPic (
    doid TEXT,
    messageContentPic TEXT,
    messageMode TEXT
);
CREATE INDEX tsr_circleOfFriends_messageContentPic_doid ON tsr_circleOfFriends_messageContentPic (doid, messageMode);

CREATE TABLE tsr_circleOfFriends_comment (
    id TEXT,
    doid TEXT,
    uid TEXT,
    username TEXT,
    message TEXT,
    dateline TEXT,
    messageMode TEXT
);
CREATE INDEX tsr_circleOfFriends_comment_doid ON tsr_circleOfFriends_comment (doid, messageMode);

CREATE TABLE tsr_circleOfFriends_likeUser (
    doid TEXT,
    uid TEXT,
    username TEXT,
    messageMode TEXT
);
CREATE INDEX tsr_circleOfFriends_likeUser_doid ON tsr_circleOfFriends_likeUser (doid, messageMode);

CREATE TABLE tsr_circleOfFriends_mentionedUser (
    doid TEXT,
    uid TEXT,
    userNickName TEXT,
    messageMode TEXT
);
CREATE INDEX tsr_circleOfFriends_mentionedUser_doid ON tsr_circleOfFriends_mentionedUser (doid, messageMode);

-- Love index of each user whose timeline was loaded.
CREATE TABLE tsr_circleOfFriends_userBaseInfo (
    uid TEXT,
    loveValue TEXT
);
CREATE INDEX tsr_circleOfFriends_userBaseInfo_uid ON tsr_circleOfFriends_userBaseInfo (uid);
