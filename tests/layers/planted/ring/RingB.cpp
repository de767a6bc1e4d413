#include "ring/Ring.h"
int RingB() { return 2; }
