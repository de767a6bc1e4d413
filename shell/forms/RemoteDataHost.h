#pragma once
// What the program gives its remote-data router: the main frame's status
// bar, window notifications and request log, the settings the providers ask
// for, the remembered-answer dialogs and the default price database.
#include "online/RemoteDataUnit.h"

namespace mivo {

TRemoteDataHost MakeProgramRemoteDataHost();

}  // namespace mivo
