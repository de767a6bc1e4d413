// Saving a chart as its document object, kept apart from the shell headers.
#include "tests/chartwindows/ChartDocumentHelper.h"

#include "core/ObjectFilers.h"

namespace mivo::test {

std::shared_ptr<TObjectFilerObject> SaveChartDocument(TCharter& Chart, bool AsTemplate) {
  auto o = std::make_shared<TObjectFilerObject>("Chart");
  Chart.SaveToFiler(*o, AsTemplate);
  return o;
}

}  // namespace mivo::test
