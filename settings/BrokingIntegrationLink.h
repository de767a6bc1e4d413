#pragma once
// The broker-integration manager of the broking subsystem, made on first use,
// and the client link through which it reaches the main window: request
// identifiers from the global sequence and its requests in the main frame's
// remote-action log.
#include <cstdint>
#include <functional>
#include <string>

#include "settings/NeighbourServices.h"

namespace mivo {

class TBrokerIntegrationClientLink {
public:
  static TBrokerIntegrationClientLink& Instance();

  std::int32_t NextRequestID();
  // AddRemoteAction of the main form with kind 2 (started) or 3 (finished).
  void RequestStarted(void* Sender, std::int32_t Id, const TRemoteActionTexts& Texts, std::uint8_t State,
                      const void* Glyph);
  void RequestFinished(void* Sender, std::int32_t Id, const TRemoteActionTexts& Texts, std::uint8_t State,
                       const void* Glyph);
  // AddRemoteAction with kind 4: the request's entry leaves the log, as the
  // window that asked has gone.
  void RequestWithdrawn(std::int32_t Id);
};

// The main form's AddRemoteAction, installed by the main form while it exists.
using TAddRemoteAction =
    std::function<void(std::int32_t Kind, std::int32_t Id, const TRemoteActionTexts& Texts, std::uint8_t State,
                       const void* Glyph)>;
void SetMainFormRemoteAction(TAddRemoteAction Action);

// The manager, made on the first call: creates "Settings/BrokerAccounts/" and
// "Metrics/" in the program folder (the program folder itself when that
// fails), makes the manager with the accounts folder and the product title,
// installs the client link's events, hands it the usage controller (made
// once more without a guard when none exists) and runs the drawing-tool
// registration again. A failure of the manager's creation or of that second
// controller attempt reaches the caller; later calls return the same manager.
IBrokerIntegrationManager* BrokerIntegration();
bool HasBrokerIntegration();
// At the end of the run: the manager's reference to the usage controller is
// cleared before the manager goes.
void FreeBrokerIntegration();

// The program folder the manager's folders are made in (the settings
// object's unless set; ends with '/').
void SetBrokerIntegrationProgramFolder(std::string Folder);

}  // namespace mivo
