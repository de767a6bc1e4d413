// The planted declaration: vain passes low on, though its header never includes it.
#include "vain/Vain.h"
#include "low/Low.h"
int Vain() { return Low(); }
