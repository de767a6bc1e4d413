#include "elliottwave/ElliottWaveRecords.h"

namespace mivo {

TElliottWavePoint::TElliottWavePoint(double Date) : PlacedDate(Date), PointDate(Date) {}

std::unique_ptr<TElliottWavePoint> TElliottWavePoint::Clone() const {
  auto p = std::make_unique<TElliottWavePoint>(0);
  p->Assign(*this);
  return p;
}

void TElliottWavePoint::Assign(const TElliottWavePoint& s) {
  const bool complex = Complex;
  *this = s;
  Complex = complex;
}

double TElliottWavePoint::Channel(std::uint8_t Side, int Wave, int Bars, double Slope, double Upper, double Lower) {
  if (!(Upper > 0) && !(Lower > 0)) return -1;
  if (Wave < 1 || Wave > 5 || Side > 1) return -1;
  // Waves 2 and 4 run against the trend, so their sides are swapped.
  const bool corrective = Wave == 2 || Wave == 4;
  const double anchor = (Side == 0) != corrective ? Upper : Lower;
  return Bars * Slope + anchor;
}

double TElliottWavePoint::ChannelValue1(std::uint8_t Side, int Wave, int Bars) const {
  return Channel(Side, Wave, Bars, StdDevSlope1, StdDevUpper1, StdDevLower1);
}

double TElliottWavePoint::ChannelValue2(std::uint8_t Side, int Wave, int Bars) const {
  return Channel(Side, Wave, Bars, StdDevSlope2, StdDevUpper2, StdDevLower2);
}

int TWavePoints::AddClone(const TElliottWavePoint& Point) {
  auto p = std::make_unique<TElliottWavePoint>(Point.PointDate);
  p->Assign(Point);
  return Add(std::move(p));
}

void TWavePoints::CopyFrom(const TWavePoints& Other) {
  if (&Other == this) return;
  // Snapshots copy counts over and over: the points already there are
  // written over (as a clone, Complex starts false) rather than made anew.
  while (Count() > Other.Count()) Delete(Count() - 1);
  for (int i = 0; i < Other.Count(); ++i) {
    if (i < Count()) {
      TElliottWavePoint& p = *GetItem(i);
      p.Assign(*Other.GetItem(i));
      p.Complex = false;
    } else {
      Add(Other.GetItem(i)->Clone());
    }
  }
}

int TABCPointDescList::Add(const TABCPointDesc& Item) {
  if (!Store_) {
    Store_ = std::make_shared<std::vector<TABCPointDesc>>();
  } else if (static_cast<std::size_t>(Count_) != Store_->size()) {
    // Another list went on from these points: this one goes on from its own copy.
    Store_ = std::make_shared<std::vector<TABCPointDesc>>(Store_->begin(), Store_->begin() + Count_);
  }
  Store_->push_back(Item);
  return Count_++;
}

int TWavePoints::IndexOfDate(double Date) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->PointDate == Date) return i;
  return -1;
}

}  // namespace mivo
