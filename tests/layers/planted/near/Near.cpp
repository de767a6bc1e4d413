#include "mid/Mid.h"
// The planted lateral include: near declares mid, and mid keeps low to itself.
#include "low/Low.h"
int Near() { return Mid() + Low(); }
