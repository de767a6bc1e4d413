#pragma once
// The network watcher of a router that must never wait for a connection: the
// machine is always online, and the loopback test servers answer.
#include "online/RemoteDataUnit.h"

namespace mivo::test {

class TOnline : public INetworkWatcher {
public:
  bool Connected() const override { return true; }
};

}  // namespace mivo::test
