#pragma once
// The web-service tag vocabulary and the small helpers every reply reader
// shares: inflating a reply body, the date forms of the replies, a decoder of
// a 64-character text encoding, and a few date and file checks.
//
// The vocabulary is a fixed list of 478 names; a name's position is the code
// the readers switch on, so the order never changes and the two duplicates
// ("sr_pp" at 38 and 53, "miv" at 90 and 93) stay. A look-up ignores case and
// gives the first position, through a hash index built once.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "base/Exception.h"

namespace mivo {

// Raised for reply data that is not a valid zlib stream.
MIVO_DECLARE_EXCEPTION(EZDecompressionError, Exception);

inline constexpr int kServiceTagCount = 478;

class TComUtils {
public:
  // Clears the list and appends the 478 tags in order.
  static void FillTagList(std::vector<std::string>& list);
  // The first position of the name, letter case ignored; -1 when unknown.
  // Safe from any thread.
  static int TagIndex(std::string_view name);
  // The tag at a position; empty outside the list.
  static const std::string& TagAt(int position);

  // Inflates a zlib stream (RFC 1950, header and Adler-32 checked) in place.
  // An empty buffer stays empty. Raises EZDecompressionError for data that
  // is damaged, truncated or followed by anything.
  static void DecompressStream(std::string& stream);
  // Byte for byte; nothing for no stream.
  static std::string StreamToString(const std::string* stream);

  // The date in the format when it is above 0, else "0".
  static std::string FormatDateOrZero(std::string_view format, TDateTime date);
  // "" and "0" give 0; otherwise year 1-4, month 5-6, day 7-8 (raises
  // EConvertError for non-digits or an impossible date).
  static TDateTime TextToDate(std::string_view text);
  // As TextToDate, but an empty text raises EConvertError.
  static TDateTime TextToDateStrict(std::string_view text);
  // TextToDate of characters 1-8 plus hour 9-10, minute 11-12, second
  // 13-14, each read by TextToIntOrZero (missing parts count 0).
  static TDateTime TextToDateTime(std::string_view text);
  // 0 for an empty text, else the integer (raises EConvertError).
  static std::int64_t TextToIntOrZero(std::string_view text);
  // Decodes the 64-character text encoding whose alphabet is
  // Text64Alphabet(); decoding stops at the first character outside it, and
  // bits left over at the end are dropped.
  static std::string DecodeText64(std::string_view text);
  // "A"-"Z", "a"-"z", "0"-"9", "+", "/": the order of the common base-64
  // encoding, so that the senders' standard encoders write it ("=" padding
  // ends the decoding like any character outside the alphabet).
  static const char* Text64Alphabet();
};

// False for "", "." and "_", for more than one "." or "_", or a "_" that is
// not first; otherwise true when every character is a digit, "." or "_".
bool IsFileNameNumber(std::string_view text);
// "yyyymmdd"; with check only when IsValidYYYYMMDD holds. Any conversion
// failure (month 13, 30 February, letters) gives 0.
TDateTime YYYYMMDDToDateChecked(std::string_view text, bool check);
// False for an empty path; otherwise makes the folder with its missing
// parents and tells whether it exists.
bool ForceDirectoriesChecked(const std::filesystem::path& path);

}  // namespace mivo
