#include "side/Side.h"
// The planted include: side declares nothing of high.
#include "high/High.h"
int Side() { return High(); }
