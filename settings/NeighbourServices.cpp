#include "settings/NeighbourServices.h"

#include "base/Exception.h"
#include "core/RemoteData.h"
#include "platform/Folders.h"

namespace mivo {

TNeighbourServices& NeighbourServices() {
  static TNeighbourServices services;
  return services;
}

std::unique_ptr<IFeatureUsageController> CreateUsageController(const std::string& Login, std::int32_t ProductNumber,
                                                               const std::string& Folder) {
  if (NeighbourServices().UsageFactory) return NeighbourServices().UsageFactory(Login, ProductNumber, Folder);
  // The usage items are kept in the folder; without it there is no controller.
  std::string error;
  if (!platform::ForceFolders(Folder, 0700, &error)) throw Exception(error);
  return std::make_unique<IFeatureUsageController>();
}

std::unique_ptr<IBrokerIntegrationManager> CreateBrokerIntegration(const std::string& AccountsFolder,
                                                                   const std::string& ProductTitle) {
  if (NeighbourServices().BrokerFactory) return NeighbourServices().BrokerFactory(AccountsFolder, ProductTitle);
  return std::make_unique<IBrokerIntegrationManager>(AccountsFolder, ProductTitle);
}

namespace {
// The log of the router's requests as the remote-action window lists them.
class TListRequestLog : public IRequestLog {
public:
  void Add(std::int32_t Kind, std::int32_t Id, const TRemoteActionTexts& Texts, std::uint8_t State,
           const void*) override {
    List.Add(Kind, Id, Texts.Name, Texts.Source, Texts.Description, Texts.Detail, State, Now(), Texts.Category);
  }
  int InProgressCount() const override { return List.InProgressCount(); }
  int Count() const override { return List.Count(); }
  TRequestLogList* Entries() override { return &List; }
  TRequestLogList List;
};
}  // namespace

std::unique_ptr<IRequestLog> CreateRequestLog() {
  if (NeighbourServices().RequestLogFactory) return NeighbourServices().RequestLogFactory();
  return std::make_unique<TListRequestLog>();
}

std::unique_ptr<INewsCollection> CreateNewsCollection() {
  if (NeighbourServices().NewsFactory) return NeighbourServices().NewsFactory();
  return std::make_unique<INewsCollection>();
}

void RunInitialiseDrawingTools() {
  if (NeighbourServices().InitialiseDrawingTools) NeighbourServices().InitialiseDrawingTools();
}

}  // namespace mivo
