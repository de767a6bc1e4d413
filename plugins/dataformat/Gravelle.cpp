// The exports of the Gravelle data-format plug-in.
#include "core/VKTDataClasses.h"
#include "plugins/dataformat/MIVOIntDirectory.h"
#include "plugins/dataformat/MIVOIntFormat.h"

#define GRAVELLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The program's application object while the library is loaded; dialogs of
// the plug-in belong to it (one Qt application per process).
void* gHostApplication = nullptr;

mivo::TVKTDataFormat* MakeFormat() { return new mivo::TMIVOIntFormat; }

// Directories still alive when the library goes are freed with it, since
// their code goes too.
struct TUnloadGuard {
  ~TUnloadGuard() { mivo::TMIVODirectory::FreeRegistered(); }
} gUnloadGuard;

}  // namespace

GRAVELLE_EXPORT void VKTDataDLL() {}

GRAVELLE_EXPORT void Initialize(void* Application) { gHostApplication = Application; }

GRAVELLE_EXPORT mivo::TVKTDataFormatClass DataFormat() { return &MakeFormat; }

GRAVELLE_EXPORT void Finalize() { gHostApplication = nullptr; }
