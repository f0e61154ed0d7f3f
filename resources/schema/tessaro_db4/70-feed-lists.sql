-- The feed's lists are read by mode, the followed users' feed for one logged-in user and a
-- timeline for one author; these indexes serve those reads and their paging ids. The reads
-- order by rowid themselves, so the index order never decides the list order.
CREATE INDEX tsr_circleOfFriends_message_mode_login ON tsr_circleOfFriends_message (messageMode, loginUserId);
CREATE INDEX tsr_circleOfFriends_message_mode_uid ON tsr_circleOfFriends_message (messageMode, uid);
