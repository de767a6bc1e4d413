#pragma once
#include "low/Low.h"
inline int Pass() { return Low() + 4; }
