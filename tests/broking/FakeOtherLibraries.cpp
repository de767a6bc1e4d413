// Libraries a program folder may hold beside real broker plug-ins: one that
// marks itself a broker plug-in but hands out no broker, and one that is no
// broker plug-in at all.
#include <atomic>

namespace {
std::atomic<int> gInitialized{0};
}

extern "C" {
#ifdef FAKE_MARKED_ONLY
__attribute__((visibility("default"))) void BrokerImplementationLibrary() {}
__attribute__((visibility("default"))) void Initialize() { ++gInitialized; }
#else
__attribute__((visibility("default"))) void SomethingElse() {}
#endif
__attribute__((visibility("default"))) int FakeInitializedCount() { return gInitialized; }
}
