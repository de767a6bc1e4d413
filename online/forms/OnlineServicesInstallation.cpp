#include "online/forms/OnlineServicesInstallation.h"

#include "online/FeatureUsageController.h"
#include "online/forms/DistributionForm.h"
#include "online/forms/TrelkRateStockForm.h"
#include "settings/NeighbourServices.h"

namespace mivo {

void InstallOnlineServices() {
  NeighbourServices().UsageFactory = CreateFeatureUsageController;
  InstallCommunityRatings();
  InstallHistoryDistribution();
}

}  // namespace mivo
