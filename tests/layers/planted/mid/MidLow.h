#pragma once
// The planted header that hands on a library its own library keeps private.
#include "low/Low.h"
inline int MidLow() { return Low(); }
