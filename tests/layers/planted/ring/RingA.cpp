#include "ring/Ring.h"
int RingA() { return RingB(); }
