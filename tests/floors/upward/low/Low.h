#pragma once

// A lower floor's header that reaches up: the floors check must name this include.
#include "high/High.h"
