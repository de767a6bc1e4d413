#pragma once
// "FormSettings.dat" in the program folder: one entry per window (named after
// the window's component name, compared exactly) holding whatever the window
// keeps of its layout and choices. Every call reads, and every save rewrites,
// the whole file.
#include <memory>
#include <string>

namespace mivo {

class TObjectFilerObject;

class TFormSettings {
public:
  // A copy of the window's entry that the caller owns, or an empty entry
  // carrying only the window name. Raises "Form Settings file invalid" when
  // the file exists but is not a form-settings document.
  static std::unique_ptr<TObjectFilerObject> GetSettings(const std::string& windowName,
                                                         const std::string& programFolder);
  // Replaces the window's entry with a copy of `entry` (named with the window
  // name, moved to the end of the file) and writes the file. Same check. A
  // file that cannot be written is reported once, in a box, and not raised.
  static void SaveSettings(const std::string& windowName, const TObjectFilerObject& entry,
                           const std::string& programFolder);
};

}  // namespace mivo
