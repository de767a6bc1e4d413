#include "scanner/forms/RtfTextEdit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "core/RtfDocument.h"

namespace mivo {

void SetRtfText(QTextEdit& Editor, const std::string& Rtf) {
  const TRtfDocument doc = ReadRtf(Rtf);
  Editor.clear();
  QTextCursor cursor(Editor.document());
  for (std::size_t p = 0; p < doc.Paragraphs.size(); ++p) {
    if (p) cursor.insertBlock();
    for (const TRtfRun& r : doc.Paragraphs[p].Runs) {
      QTextCharFormat f;
      f.setFontWeight(r.Format.Bold ? QFont::Bold : QFont::Normal);
      f.setFontItalic(r.Format.Italic);
      f.setFontUnderline(r.Format.Underline);
      if (!r.Format.Font.empty()) f.setFontFamilies({QString::fromStdString(r.Format.Font)});
      if (r.Format.HalfPoints > 0) f.setFontPointSize(r.Format.HalfPoints / 2.0);
      if (r.Format.HasColour) f.setForeground(QColor(r.Format.Red, r.Format.Green, r.Format.Blue));
      cursor.insertText(QString::fromStdString(r.Text), f);
    }
  }
  Editor.document()->setModified(false);
}

std::string GetRtfText(const QTextEdit& Editor) {
  const QTextDocument* document = Editor.document();
  if (document->isEmpty()) return {};
  TRtfDocument doc;
  for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
    TRtfParagraph p;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat f = fragment.charFormat();
      TRtfRun r;
      r.Text = fragment.text().toStdString();
      r.Format.Bold = f.fontWeight() >= QFont::Bold;
      r.Format.Italic = f.fontItalic();
      r.Format.Underline = f.fontUnderline();
      if (!f.fontFamilies().toStringList().isEmpty()) r.Format.Font = f.fontFamilies().toStringList().first().toStdString();
      if (f.fontPointSize() > 0) r.Format.HalfPoints = static_cast<int>(f.fontPointSize() * 2 + 0.5);
      if (f.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor c = f.foreground().color();
        r.Format.HasColour = true;
        r.Format.Red = static_cast<std::uint8_t>(c.red());
        r.Format.Green = static_cast<std::uint8_t>(c.green());
        r.Format.Blue = static_cast<std::uint8_t>(c.blue());
      }
      p.Runs.push_back(std::move(r));
    }
    doc.Paragraphs.push_back(std::move(p));
  }
  return WriteRtf(doc);
}

}  // namespace mivo
