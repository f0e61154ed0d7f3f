/*
 * Gives the page its fixed title once the base has loaded the view.
 */
#include "unreached/TSRChatHistorySelectViewController.h"

void TSRChatHistorySelectViewController::loadView() {
    TSRBaseViewController2::loadView();
    setTitle("聊天记录选择界面");
}
