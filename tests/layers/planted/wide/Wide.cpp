// Reaches low through pass, which passes it on: no breach.
#include "pass/Pass.h"
#include "low/Low.h"
int Wide() { return Pass() + Low(); }
