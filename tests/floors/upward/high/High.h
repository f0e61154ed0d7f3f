#pragma once

// A higher floor's header, which may include the lower floor.
#include "low/Low.h"
