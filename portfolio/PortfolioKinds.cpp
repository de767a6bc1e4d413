#include "portfolio/PortfolioKinds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>



namespace mivo {

namespace {

const char* const kStatusTexts[] = {"None", "Filled", "Unfilled", "Cancelled", "Placed"};

}  // namespace

std::string FillStatusText(int status) { return status >= 0 && status <= 4 ? kStatusTexts[status] : std::string(); }

}  // namespace mivo
