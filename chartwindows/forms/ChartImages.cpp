#include "chartwindows/forms/ChartImages.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>

#include "chartwindows/forms/SeriesDialogSupport.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {
namespace {

// What a picture shows: a shape of the tool or study's kind, and for most a
// short label under it that names the item, so that no two items of one kind
// look alike.
enum TFamily {
  fCursor, fText, fOverlay, fIndicator, fHiLite,
  // drawing tools
  fRect, fCircle, fTriangle, fTarget, fArrow, fTrend, fHorz, fVert, fLevels, fRegression, fChannel, fPitchfork,
  fFan, fSquare, fTime, fSwing, fRisk, fBuy, fSell,
  // studies
  fBand, fDots, fStep, fLine, fHistogram, fVolume, fRatio, fMarks
};

struct TPicture {
  int Index;
  TFamily Family;
  const char* Label;
};

const TPicture kPictures[] = {
    {0, fCursor, ""}, {1, fText, ""}, {2, fOverlay, ""}, {3, fIndicator, ""}, {4, fHiLite, ""},
    // Drawing tools.
    {5, fRect, ""}, {6, fCircle, ""}, {7, fTriangle, ""}, {8, fTarget, ""}, {9, fArrow, ""}, {10, fTrend, ""},
    {11, fHorz, ""}, {12, fVert, ""}, {13, fLevels, "Fib"}, {14, fLevels, "Gn"}, {15, fRegression, ""},
    {16, fChannel, "Raff"}, {17, fChannel, "SD"}, {18, fPitchfork, ""}, {84, fSwing, "WE"}, {85, fRisk, ""},
    {86, fFan, "GA"}, {87, fSquare, "GB"}, {88, fTrend, "GL"}, {89, fChannel, "LR"}, {90, fChannel, "P%"},
    {91, fChannel, "R%"}, {94, fLevels, "RP"}, {96, fLevels, "VM"}, {99, fSwing, "ABC"}, {100, fSwing, "T2"},
    {101, fSwing, "T3"}, {102, fLevels, "TLP"}, {103, fTrend, "TOL"}, {111, fTime, "BT"}, {112, fSquare, "SQ9"},
    {113, fSquare, "HL"}, {114, fSquare, "RS"}, {115, fSquare, "458"}, {116, fSquare, "168"},
    {117, fSquare, "144"}, {118, fSquare, "52"}, {119, fSquare, "GS"}, {120, fTime, "TE"}, {121, fTime, "TC"},
    {122, fTime, "ITF"}, {123, fFan, ""}, {124, fCircle, "GE"}, {125, fTime, "TD"}, {126, fTime, "TBC"},
    {127, fTime, "CBC"}, {128, fSquare, "SR"}, {131, fTarget, "OPT"}, {186, fBuy, ""}, {187, fSell, "S"},
    {188, fBuy, "S"}, {189, fSell, ""},
    // Overlay indicators.
    {32, fBand, "BB"}, {51, fOverlay, "HH"}, {54, fOverlay, "LL"}, {55, fBand, "MAB"}, {59, fOverlay, "EMA"},
    {60, fOverlay, "SMA"}, {64, fDots, "SAR"}, {69, fOverlay, "DMA"}, {70, fBand, "SDC"}, {73, fOverlay, "SWG"},
    {75, fStep, "TS"}, {81, fOverlay, "WMA"}, {92, fOverlay, "VLX"}, {177, fStep, "TS%"}, {178, fStep, "TS$"},
    {181, fOverlay, "MXR"}, {182, fOverlay, "MNR"}, {183, fOverlay, "MOS"}, {184, fLevels, "PP"},
    {185, fStep, "FX"},
    // Window indicators.
    {29, fLine, "AR"}, {30, fLine, "ATR"}, {31, fHistogram, "BeP"}, {33, fHistogram, "BuP"}, {34, fLine, "CMF"},
    {45, fLine, "A/D"}, {46, fLine, "CCI"}, {47, fLine, "DMI"}, {52, fLine, "VLT"}, {57, fHistogram, "MACD"},
    {58, fLine, "MOM"}, {61, fLine, "OBV"}, {62, fLine, "OI"}, {63, fLine, "OSC"}, {65, fLine, "ROC"},
    {67, fLine, "RSC"}, {68, fLine, "RSI"}, {71, fLine, "STO"}, {72, fLine, "SWI"}, {76, fLine, "SV"},
    {77, fVolume, ""}, {78, fVolume, "MA"}, {79, fHistogram, "VM"}, {80, fHistogram, "VO"}, {82, fLine, "%R"},
    {93, fLine, "ATRW"}, {129, fLine, "THM"}, {130, fLine, "HV"}, {180, fLine, "RTR"},
    // Fundamental indicators.
    {133, fRatio, "BETA"}, {134, fRatio, "EG"}, {135, fRatio, "MC"}, {140, fRatio, "DY"}, {141, fRatio, "PE"},
    {142, fRatio, "EY"}, {143, fRatio, "PS"}, {145, fRatio, "DPR"}, {146, fRatio, "DG"}, {147, fRatio, "CR"},
    {148, fRatio, "CTA"}, {149, fRatio, "PCF"}, {150, fRatio, "PBV"}, {151, fRatio, "CS"}, {153, fRatio, "OPM"},
    {155, fRatio, "GPM"}, {158, fRatio, "NS"}, {159, fRatio, "NMG"}, {160, fRatio, "NSG"}, {161, fRatio, "NI"},
    {162, fRatio, "TIR"}, {163, fRatio, "DA"}, {164, fRatio, "DE"}, {166, fRatio, "RD"}, {167, fRatio, "ROIC"},
    {168, fRatio, "ROA"}, {169, fRatio, "ROE"}, {172, fRatio, "QR"}, {173, fRatio, "IT"}, {174, fRatio, "IC"},
    {176, fRatio, "PEG"},
    // HiLites.
    {19, fMarks, "WK"}, {20, fSwing, "EW"}, {21, fMarks, "GpD"}, {22, fMarks, "GpU"}, {23, fMarks, "HTB"},
    {24, fMarks, "LTB"}, {25, fMarks, "NH"}, {26, fMarks, "NL"}, {27, fMarks, "TP"}, {28, fMarks, "DTF"},
    {95, fSwing, "EWL"}, {97, fMarks, "CDL"}, {98, fSwing, "GRT"}, {104, fMarks, "AB+"}, {105, fMarks, "AB-"},
    {106, fMarks, "IN"}, {107, fMarks, "OUT"}, {108, fMarks, "REV"}, {109, fMarks, "SwB"}, {110, fMarks, "SwT"},
    {132, fMarks, "ERN"}, {179, fMarks, "B/B"}, {190, fMarks, "TRD"}};

const QColor kTool(30, 60, 160);
const QColor kPrice(120, 120, 120);
const QColor kStudy(200, 40, 40);
const QColor kPane(60, 110, 190);

// Grey price bars over the upper part, as behind an overlay or a HiLite.
void PriceBars(QPainter& g, int Bottom) {
  static const int highs[] = {6, 4, 5, 2, 3, 1};
  g.setPen(QPen(kPrice, 1));
  for (int i = 0; i < 6; ++i) {
    const int x = 2 + i * 3;
    const int h = highs[i] * Bottom / 11;
    g.drawLine(QPointF(x + 0.5, h), QPointF(x + 0.5, std::min(Bottom, h + 5 * Bottom / 11)));
  }
}

void Shape(QPainter& g, TFamily Family, int Bottom) {
  const int b = Bottom;  // the lowest row the shape may use
  const int m = b / 2;
  switch (Family) {
    case fCursor:
      DrawCursorArrow(g);
      break;
    case fText: {
      QFont f = g.font();
      f.setBold(true);
      f.setPixelSize(13);
      g.setFont(f);
      g.setPen(QColor(20, 20, 120));
      g.drawText(QRect(0, 0, kAccessBarImageSize, kAccessBarImageSize), Qt::AlignCenter, "A");
      break;
    }
    case fOverlay:
      PriceBars(g, b);
      g.setPen(QPen(kStudy, 1.5));
      g.drawPolyline(QPolygonF({QPointF(1, b - 2), QPointF(7, m + 1), QPointF(12, m - 1), QPointF(17, 2)}));
      break;
    case fBand:
      PriceBars(g, b);
      g.setPen(QPen(kStudy, 1.2));
      g.drawPolyline(QPolygonF({QPointF(1, m), QPointF(9, 1), QPointF(17, 0)}));
      g.drawPolyline(QPolygonF({QPointF(1, b), QPointF(9, b - 2), QPointF(17, m)}));
      break;
    case fDots:
      PriceBars(g, b);
      g.setPen(Qt::NoPen);
      g.setBrush(kStudy);
      for (int i = 0; i < 5; ++i) g.drawEllipse(QPointF(2 + i * 3.5, i < 3 ? b - i : 1 + i - 3), 1.1, 1.1);
      break;
    case fStep:
      PriceBars(g, b);
      g.setPen(QPen(kStudy, 1.5));
      g.drawPolyline(QPolygonF({QPointF(1, b), QPointF(6, b), QPointF(6, m + 1), QPointF(12, m + 1),
                                QPointF(12, 2), QPointF(17, 2)}));
      break;
    case fIndicator:
    case fHistogram: {
      g.setPen(QColor(60, 60, 60));
      g.drawLine(1, m, 17, m);
      g.setPen(Qt::NoPen);
      g.setBrush(kPane);
      const int h[] = {4, 5, 3, -2, -4, -3};
      for (int i = 0; i < 6; ++i) {
        const int x = 2 + i * 3;
        const int v = h[i] * b / 11;
        if (v > 0)
          g.drawRect(x, m - v, 2, v);
        else
          g.drawRect(x, m + 1, 2, -v);
      }
      break;
    }
    case fLine:
      g.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
      g.drawLine(1, 2, 17, 2);
      g.drawLine(1, b - 1, 17, b - 1);
      g.setPen(QPen(kPane, 1.5));
      g.drawPolyline(QPolygonF({QPointF(1, m + 2), QPointF(5, 1), QPointF(9, b - 1), QPointF(13, m - 2),
                                QPointF(17, m + 1)}));
      break;
    case fVolume: {
      g.setPen(Qt::NoPen);
      g.setBrush(kPane);
      const int h[] = {5, 8, 4, 9, 6, 10};
      for (int i = 0; i < 6; ++i) g.drawRect(1 + i * 3, b - h[i] * b / 11, 2, h[i] * b / 11);
      break;
    }
    case fRatio: {
      g.setPen(QColor(60, 60, 60));
      g.drawLine(1, b, 17, b);
      g.setPen(Qt::NoPen);
      g.setBrush(QColor(0, 140, 120));
      const int h[] = {3, 5, 7, 9};
      for (int i = 0; i < 4; ++i) g.drawRect(2 + i * 4, b - h[i] * b / 10, 3, h[i] * b / 10);
      break;
    }
    case fHiLite:
    case fMarks:
      PriceBars(g, b);
      g.setPen(Qt::NoPen);
      g.setBrush(QColor(250, 200, 0, 170));
      g.drawRect(QRectF(7, 0, 6, b + 0.5));
      break;
    case fRect:
      g.setPen(QPen(kTool, 1.5));
      g.drawRect(QRectF(2.5, 3.5, 13, b - 6));
      break;
    case fCircle:
      g.setPen(QPen(kTool, 1.5));
      g.drawEllipse(QRectF(9 - m + 0.5, 0.5, 2 * m - 1, b));
      break;
    case fTriangle:
      g.setPen(QPen(kTool, 1.5));
      g.drawPolygon(QPolygonF({QPointF(2, b - 1), QPointF(9, 2), QPointF(16, b - 1)}));
      break;
    case fTarget:
      g.setPen(QPen(kTool, 1.2));
      g.drawLine(QPointF(1, b), QPointF(10, m));
      g.drawEllipse(QPointF(12.5, m - 1), m - 1.5, m - 1.5);
      g.drawLine(QPointF(12.5, 0), QPointF(12.5, b - 1));
      break;
    case fArrow:
      g.setPen(QPen(kTool, 1.5));
      g.drawLine(QPointF(2, b - 1), QPointF(15, 2));
      g.setBrush(kTool);
      g.drawPolygon(QPolygonF({QPointF(16, 1), QPointF(10, 2.5), QPointF(14.5, 6.5)}));
      break;
    case fTrend:
      g.setPen(QPen(kTool, 1.5));
      g.drawLine(QPointF(3, b - 2), QPointF(15, 2));
      g.setBrush(Qt::white);
      g.setPen(QPen(kTool, 1));
      g.drawRect(QRectF(1.5, b - 3.5, 3, 3));
      g.drawRect(QRectF(13.5, 0.5, 3, 3));
      break;
    case fHorz:
      g.setPen(QPen(kTool, 1.5));
      g.drawLine(QPointF(1, m), QPointF(17, m));
      break;
    case fVert:
      g.setPen(QPen(kTool, 1.5));
      g.drawLine(QPointF(9, 1), QPointF(9, b));
      break;
    case fLevels:
      g.setPen(QPen(kTool, 1));
      for (int i = 0; i < 4; ++i) {
        const double y = 1.5 + i * (b - 2) / 3.0;
        g.drawLine(QPointF(1, y), QPointF(17, y));
      }
      g.setPen(QPen(kStudy, 1, Qt::DashLine));
      g.drawLine(QPointF(2, b), QPointF(16, 1));
      break;
    case fRegression:
      g.setPen(Qt::NoPen);
      g.setBrush(kPrice);
      for (const QPointF& p : {QPointF(3, b - 3), QPointF(6, b - 1), QPointF(8, m), QPointF(11, m + 1),
                               QPointF(13, 3), QPointF(15, 4)})
        g.drawEllipse(p, 1, 1);
      g.setPen(QPen(kTool, 1.5));
      g.drawLine(QPointF(1, b), QPointF(17, 1));
      break;
    case fChannel:
      g.setPen(QPen(kTool, 1.2));
      g.drawLine(QPointF(1, m), QPointF(17, 0));
      g.drawLine(QPointF(1, b), QPointF(17, m));
      g.setPen(QPen(kTool, 1, Qt::DotLine));
      g.drawLine(QPointF(1, (m + b) / 2.0), QPointF(17, m / 2.0));
      break;
    case fPitchfork:
      g.setPen(QPen(kTool, 1.2));
      g.drawLine(QPointF(1, b - 1), QPointF(8, m));
      g.drawLine(QPointF(8, m), QPointF(17, 3));
      g.drawLine(QPointF(6, 1), QPointF(17, 0));
      g.drawLine(QPointF(8, b), QPointF(17, m + 3));
      g.drawLine(QPointF(6, 1), QPointF(8, b));
      break;
    case fFan:
      g.setPen(QPen(kTool, 1.1));
      for (double y : {1.0, b / 3.0, 2.0 * b / 3.0}) g.drawLine(QPointF(1, b), QPointF(17, y));
      if (Bottom == kAccessBarImageSize - 1) g.drawLine(QPointF(1, b), QPointF(12, 0));
      break;
    case fSquare:
      g.setPen(QPen(kTool, 1));
      g.drawRect(QRectF(3.5, 0.5, b, b));
      g.drawLine(QPointF(3.5, 0.5), QPointF(3.5 + b, 0.5 + b));
      g.drawLine(QPointF(3.5, 0.5 + b), QPointF(3.5 + b, 0.5));
      break;
    case fTime:
      g.setPen(QPen(kTool, 1));
      for (int x : {2, 7, 11, 14, 16}) g.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, b));
      break;
    case fSwing:
      g.setPen(QPen(kTool, 1.4));
      g.drawPolyline(QPolygonF({QPointF(1, b), QPointF(5, 2), QPointF(9, m + 1), QPointF(13, 0),
                                QPointF(17, m)}));
      break;
    case fRisk:
      g.setPen(Qt::NoPen);
      g.setBrush(QColor(0, 160, 60));
      g.drawRect(QRectF(3, 1, 12, m - 1));
      g.setBrush(QColor(210, 40, 40));
      g.drawRect(QRectF(3, m + 1, 12, m - 1));
      break;
    case fBuy:
    case fSell: {
      const bool buy = Family == fBuy;
      g.setPen(Qt::NoPen);
      g.setBrush(buy ? QColor(0, 160, 60) : QColor(210, 40, 40));
      const double top = 1, bottom = b;
      if (buy)
        g.drawPolygon(QPolygonF({QPointF(9, top), QPointF(15, top + 6), QPointF(11, top + 6), QPointF(11, bottom),
                                 QPointF(7, bottom), QPointF(7, top + 6), QPointF(3, top + 6)}));
      else
        g.drawPolygon(QPolygonF({QPointF(9, bottom), QPointF(15, bottom - 6), QPointF(11, bottom - 6),
                                 QPointF(11, top), QPointF(7, top), QPointF(7, bottom - 6), QPointF(3, bottom - 6)}));
      break;
    }
  }
}

QPixmap Draw(const TPicture& Picture) {
  QPixmap p(kAccessBarImageSize, kAccessBarImageSize);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const QString label = QString::fromLatin1(Picture.Label);
  // A label takes the lowest seven rows; the shape keeps the rest.
  const int labelHeight = 7;
  Shape(g, Picture.Family, label.isEmpty() ? kAccessBarImageSize - 1 : kAccessBarImageSize - labelHeight - 2);
  if (!label.isEmpty()) {
    QFont f = g.font();
    f.setBold(true);
    f.setStretch(QFont::Condensed);
    for (int px = 8; px >= 5; --px) {
      f.setPixelSize(px);
      if (QFontMetrics(f).horizontalAdvance(label) <= kAccessBarImageSize) break;
    }
    g.setFont(f);
    g.setPen(QColor(20, 20, 20));
    g.drawText(QRect(0, kAccessBarImageSize - labelHeight - 1, kAccessBarImageSize, labelHeight + 1),
               Qt::AlignHCenter | Qt::AlignBottom, label);
  }
  return p;
}

const std::map<int, QPixmap>& Pictures() {
  static const std::map<int, QPixmap> pictures = [] {
    std::map<int, QPixmap> m;
    for (const TPicture& p : kPictures) m.emplace(p.Index, Draw(p));
    return m;
  }();
  return pictures;
}

}  // namespace

QPixmap AccessBarImage(int Index) {
  const auto& pictures = Pictures();
  auto it = pictures.find(Index);
  return it != pictures.end() ? it->second : pictures.at(0);
}

std::vector<int> AccessBarImageIndices() {
  std::vector<int> out;
  for (const auto& [index, picture] : Pictures()) out.push_back(index);
  return out;
}

void InstallAccessBarImages() {
  TAccessBarHooks::ItemImage = [](TAccessDataType Kind, const std::string& Name) {
    return AccessBarImage(AccessBarImageIndex(Kind, Name));
  };
}

}  // namespace mivo
