// The planted upward include: the lowest layer reaches the wiring.
#include "app/App.h"
int Base() { return App(); }
