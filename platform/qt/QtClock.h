#pragma once
// The program's clock (base Now/Today, which tests set) as Qt dates, for
// windows whose date boxes start on today.
#include <QDate>
#include <QDateTime>

namespace mivo {

QDate CurrentQDate();
QDateTime CurrentQDateTime();

}  // namespace mivo
