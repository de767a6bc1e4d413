#pragma once
// Server rows where no service answers: both addresses refuse at once.
#include <gtest/gtest.h>

#include <memory>

#include "database/MainDatabaseUnit.h"

namespace mivo::test {

inline void SaveRefusingServers() {
  TServerList servers;
  for (const char* description : {"MIVO Primary Server", "MIVO Demand Server"}) {
    auto s = std::make_unique<TServer>();
    s->Description = description;
    s->Address = "127.0.0.1:1";
    s->Order = servers.Count() + 1;
    servers.Add(std::move(s));
  }
  ASSERT_TRUE(servers.Save());
  TMainDatabase::FreeSingletons();
}

}  // namespace mivo::test
