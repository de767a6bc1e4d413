// The planted include through a path that leaves its own folder.
#include "low/../high/High.h"
int Dots() { return High(); }
