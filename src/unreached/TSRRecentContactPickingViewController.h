#pragma once

#include "core/TSRBaseViewController2.h"

// Picking a recent contact: so far an empty white page without a title. Main thread.
class TSRRecentContactPickingViewController : public TSRBaseViewController2 {};
