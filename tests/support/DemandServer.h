#pragma once
// Makes a loopback server the program's only server, the demand server that
// the web-service workers post to.
#include <memory>
#include <string>

#include "database/MainDatabaseUnit.h"

namespace mivo::test {

inline void UseDemandServer(const std::string& HostPort) {
  TServerList* servers = MainDatabase->Servers();
  servers->Clear();
  auto demand = std::make_unique<TServer>();
  demand->Description = "MIVO Demand Server";
  demand->Address = HostPort;
  servers->Add(std::move(demand));
}

}  // namespace mivo::test
