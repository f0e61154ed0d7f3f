#pragma once

// A higher floor's header that includes the lower floor, which the page beside it leaves out: the
// floors check must fail on the page and show the picture as drawn.
#include "low/Low.h"
