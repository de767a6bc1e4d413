// Draws the Elliott-wave label pictures kept as resources in
// elliottwave/pictures: the wave digits 1-5 in five styles, A, B, C, the
// alternative 3, 4, 5 and the five style samples, in small, medium and
// large. The ink is purple 0x800080 (recoloured when drawn); the background
// is white, or 0x99FFFF for style 3 and the alternative pictures, whose
// white is part of the label.
//   make_label_pictures <output folder>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <string>

namespace {
const QColor kInk(0x80, 0x00, 0x80);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kKey(0xFF, 0xFF, 0x99);  // 0x99FFFF as the class library writes colours

struct TSize {
  const char* Prefix;
  int W, H, Font;
};
const TSize kSizes[3] = {{"S_", 13, 15, 9}, {"M_", 17, 19, 12}, {"L_", 23, 25, 16}};

// Style 1 plain, 2 circled, 3 white disc on the key colour, 4 in brackets,
// 5 boxed; the alternative pictures are a filled disc with a white digit.
QImage Label(const TSize& s, const QString& text, int style, bool alternative) {
  QImage img(s.W, s.H, QImage::Format_RGB32);
  const bool keyed = style == 3 || alternative;
  img.fill(keyed ? kKey : kWhite);
  QPainter p(&img);
  // No smoothing: every pixel is either ink, white or background, so the
  // recolouring and the transparent colour find them exactly.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  QFont f("DejaVu Sans");
  f.setPixelSize(style == 4 ? s.Font - 2 : s.Font);
  f.setBold(true);
  f.setStyleStrategy(QFont::NoAntialias);
  p.setFont(f);
  const QRect r(0, 0, s.W, s.H);
  const QRect inner = r.adjusted(0, 0, -1, -1);
  QColor textColour = kInk;
  if (alternative) {
    p.setPen(kInk);
    p.setBrush(kInk);
    p.drawEllipse(inner);
    textColour = kWhite;
  } else if (style == 2) {
    p.setPen(kInk);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(inner);
  } else if (style == 3) {
    p.setPen(kInk);
    p.setBrush(kWhite);
    p.drawEllipse(inner);
  } else if (style == 5) {
    p.setPen(kInk);
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner);
  }
  p.setPen(textColour);
  p.drawText(r, Qt::AlignCenter, style == 4 ? "(" + text + ")" : text);
  return img;
}

bool Save(const QImage& img, const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name + ".png";
  if (!img.save(QString::fromStdString(path), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  const std::string out = argv[1];
  bool ok = true;
  for (const TSize& s : kSizes) {
    for (int style = 1; style <= 5; ++style)
      for (int digit = 1; digit <= 5; ++digit)
        ok &= Save(Label(s, QString::number(digit), style, false), out,
                   std::string(s.Prefix) + "EW_" + std::to_string(digit) + "BITMAP_" + std::to_string(style));
    for (const char* letter : {"A", "B", "C"})
      ok &= Save(Label(s, letter, 1, false), out, std::string(s.Prefix) + "EW_" + letter + "BITMAP");
    for (int digit = 3; digit <= 5; ++digit)
      ok &= Save(Label(s, QString::number(digit), 3, true), out,
                 std::string(s.Prefix) + "EWA_" + std::to_string(digit) + "BITMAP");
  }
  // The samples the settings dialog lists: waves 1 and 2 side by side.
  for (int style = 1; style <= 5; ++style) {
    QImage sample(2 * kSizes[1].W + 4, kSizes[1].H, QImage::Format_RGB32);
    sample.fill(kWhite);
    QPainter p(&sample);
    p.drawImage(0, 0, Label(kSizes[1], "1", style, false));
    p.drawImage(kSizes[1].W + 4, 0, Label(kSizes[1], "2", style, false));
    p.end();
    ok &= Save(sample, out, "STYLE_" + std::to_string(style));
  }
  return ok ? 0 : 1;
}
