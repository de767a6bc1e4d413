#pragma once
// English (Australia) with the separators and formats spelled out, so no
// test depends on the defaults staying as they are.
#include "base/Formatting.h"

namespace mivo::test {

inline TFormatSettings Au() {
  TFormatSettings fs;
  fs.DecimalSeparator = '.';
  fs.ThousandSeparator = ',';
  fs.DateSeparator = '/';
  fs.TimeSeparator = ':';
  fs.ShortDateFormat = "d/MM/yyyy";
  fs.LongDateFormat = "dddd, d MMMM yyyy";
  fs.ShortTimeFormat = "h:mm AMPM";
  fs.LongTimeFormat = "h:mm:ss AMPM";
  return fs;
}

}  // namespace mivo::test
