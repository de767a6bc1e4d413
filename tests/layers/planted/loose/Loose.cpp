// Planted in a folder that builds no library.
#include "low/Low.h"
int Loose() { return Low(); }
