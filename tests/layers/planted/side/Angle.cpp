// The planted include in angle brackets.
#include <high/High.h>
int Angle() { return High(); }
