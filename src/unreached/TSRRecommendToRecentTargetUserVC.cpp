/*
 * Lets the base class build the page, then sets its title.
 */
#include "unreached/TSRRecommendToRecentTargetUserVC.h"

void TSRRecommendToRecentTargetUserVC::loadView() {
    TSRBaseViewController2::loadView();
    setTitle("推荐给好友");
}
