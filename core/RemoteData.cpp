#include "core/RemoteData.h"

namespace mivo {

namespace {
std::unique_ptr<TRemoteData> gRemoteData;
TRemoteDataFactory gFactory;
}  // namespace

TRemoteData* RemoteData() {
  if (!gRemoteData) gRemoteData = gFactory ? gFactory() : std::make_unique<TRemoteData>();
  if (!gRemoteData) gRemoteData = std::make_unique<TRemoteData>();
  return gRemoteData.get();
}

void FreeRemoteData() { gRemoteData.reset(); }

TRemoteDataFactory SetRemoteDataFactory(TRemoteDataFactory Factory) {
  std::swap(gFactory, Factory);
  return Factory;
}

}  // namespace mivo
