#include "database/BondRatesAndDividends.h"
