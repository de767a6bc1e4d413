#pragma once
// Binary and picture resources by name, from the Qt resources built into the
// program: raw data under ":/rcdata/<name>", pictures under
// ":/bitmaps/<name>" (.bmp or .png).
#include <string>

#include "base/Exception.h"
#include "platform/qt/Canvas.h"

namespace mivo::platform {

MIVO_DECLARE_EXCEPTION(EResNotFound, Exception);

bool FindRCData(const std::string& name, std::string& bytes);
// Raises EResNotFound "Resource <name> not found" when missing.
std::string LoadRCData(const std::string& name);
bool LoadBitmapResource(const std::string& name, TBitmap& bitmap);
// Pictures numbered by id live under their decimal number.
bool LoadBitmapResource(int id, TBitmap& bitmap);

}  // namespace mivo::platform
