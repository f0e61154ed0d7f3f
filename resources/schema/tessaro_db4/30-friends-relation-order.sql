-- The messages tab reads one relation of the logged-in user's friends at a time, in display
-- order (VIP state descending, then nickname). This index holds every column such a read
-- returns, in that order, so the read neither sorts nor visits the table.
CREATE INDEX tsr_friend_list_relation_order ON tsr_friend_list
    (loginUserId, relationType, userVIPState DESC, userNickName, userId, userAvatar, userNote, userIndustry,
     userCompany, userJob);
