#pragma once
// The rich-text editor's content as the RTF the scan files keep.
#include <string>

class QTextEdit;

namespace mivo {

void SetRtfText(QTextEdit& Editor, const std::string& Rtf);
// Empty bytes for an empty editor.
std::string GetRtfText(const QTextEdit& Editor);

}  // namespace mivo
