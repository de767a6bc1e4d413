#include "high/High.h"
int High() { return Low() + 1; }
