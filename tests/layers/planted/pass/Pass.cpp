#include "pass/Pass.h"
