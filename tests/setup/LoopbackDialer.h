#pragma once
// A connection dialer whose server is a loopback test server, trusting that
// server's certificate file; an empty address finds no server.
#include <string>
#include <utility>

#include "online/ConnectionDialer.h"

namespace mivo::test {

class LoopbackDialer : public TConnectionDialer {
public:
  LoopbackDialer(std::string address, std::string caFile) : address_(std::move(address)) {
    HTTP().Settings.CaFile = std::move(caFile);
  }
  bool FindServer(std::string& Address) override {
    Address = address_;
    return !address_.empty();
  }

private:
  std::string address_;
};

}  // namespace mivo::test
