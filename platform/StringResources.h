#pragma once
// The program's string table: texts by numeric id. Branding may override
// entries; callers that need a built-in default pass it.
#include <string>

namespace mivo::platform {

void SetStringResource(int id, const std::string& text);
void RemoveStringResource(int id);
bool FindStringResource(int id, std::string& text);
// The text of the id, or the default when the table has none.
std::string LoadStr(int id, const std::string& defaultText = std::string());

}  // namespace mivo::platform
