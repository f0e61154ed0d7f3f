#pragma once

#include "core/TSRBaseViewController2.h"

// Recommending a user to a friend: so far an empty white page without a title. Main thread.
class TSRRecommendToFriendVC : public TSRBaseViewController2 {};
