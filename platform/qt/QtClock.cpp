#include "platform/qt/QtClock.h"

#include "base/DateTime.h"

namespace mivo {

QDate CurrentQDate() {
  int y, m, d;
  DecodeDate(Today(), y, m, d);
  return QDate(y, m, d);
}

QDateTime CurrentQDateTime() {
  const TDateTime now = Now();
  int h, mi, s, ms;
  DecodeTime(now, h, mi, s, ms);
  return QDateTime(CurrentQDate(), QTime(h, mi, s, ms));
}

}  // namespace mivo
