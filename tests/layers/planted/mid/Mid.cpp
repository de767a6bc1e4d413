// mid uses low for its own source only: it declares low but does not pass it on.
#include "mid/Mid.h"
#include "low/Low.h"
int Mid() { return Low() + 2; }
