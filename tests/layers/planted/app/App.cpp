#include "app/App.h"
int App() { return 3; }
