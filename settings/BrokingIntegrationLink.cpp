#include "settings/BrokingIntegrationLink.h"

#include <memory>

#include "platform/Folders.h"
#include "settings/FeatureUsage.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

std::unique_ptr<IBrokerIntegrationManager> gManager;
TAddRemoteAction gAddRemoteAction;
std::string gProgramFolder;

std::string FolderOrFallback(const std::string& programFolder, const std::string& sub) {
  std::string folder = programFolder + sub;
  return platform::ForceFolders(folder, 0700) ? folder : programFolder;
}

}  // namespace

TBrokerIntegrationClientLink& TBrokerIntegrationClientLink::Instance() {
  static TBrokerIntegrationClientLink link;
  return link;
}

std::int32_t TBrokerIntegrationClientLink::NextRequestID() { return GlobalProperties()->NextSequenceNumber(); }

void TBrokerIntegrationClientLink::RequestStarted(void*, std::int32_t Id, const TRemoteActionTexts& Texts,
                                                  std::uint8_t State, const void* Glyph) {
  if (gAddRemoteAction) gAddRemoteAction(2, Id, Texts, State, Glyph);
}

void TBrokerIntegrationClientLink::RequestFinished(void*, std::int32_t Id, const TRemoteActionTexts& Texts,
                                                   std::uint8_t State, const void* Glyph) {
  if (gAddRemoteAction) gAddRemoteAction(3, Id, Texts, State, Glyph);
}

void TBrokerIntegrationClientLink::RequestWithdrawn(std::int32_t Id) {
  if (gAddRemoteAction) gAddRemoteAction(4, Id, {}, 0, nullptr);
}

void SetMainFormRemoteAction(TAddRemoteAction Action) { gAddRemoteAction = std::move(Action); }

void SetBrokerIntegrationProgramFolder(std::string Folder) { gProgramFolder = std::move(Folder); }

bool HasBrokerIntegration() { return gManager != nullptr; }

IBrokerIntegrationManager* BrokerIntegration() {
  if (gManager) return gManager.get();
  std::string programFolder = gProgramFolder.empty() ? KelvarnSettings()->ProgramFolder() : gProgramFolder;
  std::string accounts = FolderOrFallback(programFolder, "Settings/BrokerAccounts/");
  FolderOrFallback(programFolder, "Metrics/");
  gManager = CreateBrokerIntegration(accounts, GlobalProperties()->ProductTitle);
  TBrokerIntegrationClientLink* link = &TBrokerIntegrationClientLink::Instance();
  gManager->OnNextRequestID = [link] { return link->NextRequestID(); };
  gManager->OnRequestStarted = [link](void* s, std::int32_t id, const TRemoteActionTexts& t, std::uint8_t st,
                                      const void* g) { link->RequestStarted(s, id, t, st, g); };
  gManager->OnRequestFinished = [link](void* s, std::int32_t id, const TRemoteActionTexts& t, std::uint8_t st,
                                       const void* g) { link->RequestFinished(s, id, t, st, g); };
  IFeatureUsageController* usage = UsageController();
  if (!usage) usage = UsageControllerOrRaise();
  gManager->UsageController = usage;
  RunInitialiseDrawingTools();
  return gManager.get();
}

void FreeBrokerIntegration() {
  if (!gManager) return;
  gManager->UsageController = nullptr;
  gManager.reset();
}

}  // namespace mivo
