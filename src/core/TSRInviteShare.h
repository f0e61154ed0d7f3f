#pragma once

// The invitation to join that a member shares from the messages tab, the me tab and the
// settings: the share sheet of the social-share client with the own avatar as a JPEG, the
// title "我为特萨罗代言 \n<nickname>邀请您赚钱啦！" (the nickname of the stored own profile, empty
// when none is stored) and the session user's invite address. A finished share shows the
// alert "特萨罗" / "分享成功"; a failed one writes its code and description to the log and
// shows "Sorry" with a hint; a cancelled one shows nothing. Main thread.
namespace TSRInviteShare {

void show();

}  // namespace TSRInviteShare
