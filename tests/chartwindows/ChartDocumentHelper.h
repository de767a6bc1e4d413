#pragma once
#include <memory>
#include <string>

#include "chart/MIVOCharter.h"

namespace mivo::test {

// The chart as a "Chart" document object; a template names no security.
std::shared_ptr<TObjectFilerObject> SaveChartDocument(TCharter& Chart, bool AsTemplate);

}  // namespace mivo::test
