#include "core/ComUtils.h"

#include <zlib.h>

#include <array>
#include <cctype>
#include <system_error>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"

namespace mivo {

namespace {

// Positions are the codes the readers switch on: append only, never reorder.
constexpr std::array<const char*, kServiceTagCount> kTags = {
    "s", "e", "u", "o", "h", "l", "c", "b", "a", "v", "i", "x", "d", "q", "y", "n", "t", "j", "k", "m", "f", "g",
    "sr", "seq", "scanner", "detail", "scan", "inst", "r", "mp", "sr_ac", "sr_ar", "sr_dis", "sr_vol", "sr_o",
    "sr_lne", "sr_leg", "sr_pd", "sr_pp", "sr_r", "sr_rt", "sr_sdu", "sr_sdd", "sr_sdesc", "sr_sid", "sr_v",
    "sr_rts", "sr_sl", "sr_ent", "sr_size", "sr_cost", "sr_mxp", "sr_mxr", "sr_pp", "sr_odds", "sr_days", "sr_mnv",
    "sr_mnoi", "sr_ovp", "sr_ep", "sr_pvr", "sr_pvc", "sr_evr", "sr_avs", "sr_veg", "sr_the", "sr_gam", "sr_del",
    "sr_atm", "sr_hatm", "sr_latm", "sr_sv", "sr_bs", "sr_mp", "sr_dbe", "sr_ube", "sr_scu", "sr_scd", "sr_svu",
    "sr_svd", "sr_rre", "symbolsearch", "sdt", "cl", "sc", "sd", "ad", "de", "pc", "rc", "miv", "biv", "aiv",
    "miv", "mon", "st", "sb", "co", "md", "dd", "uc", "et", "product", "version", "ip", "sc_ss", "scaninfo",
    "itmid", "val", "ann", "mnths", "dp", "ps", "fr_bdo", "fr_dos", "fr_dom", "fr_dow", "fr_g", "fr_mf", "fr_mfv",
    "fr_mfc", "fr_m0", "fr_m1", "fr_m2", "fr_m3", "fr_m4", "fr_m5", "fr_m6", "fr_m7", "fr_m8", "fr_m9", "fr_m10",
    "fr_m11", "fr_m12", "fr_o", "fr_oe", "fr_u", "column", "name", "hint", "scantype", "as", "sn", "sp", "group",
    "ordered", "ho", "orc", "dm", "oemy", "pc_chart", "rt", "tt", "wr", "wrc", "worc", "rs", "cvgcid", "cvgiid",
    "cvgeid", "cvgdd", "cvgval1", "cvgval2", "asgsid", "asgiid", "asgdd", "asgaid", "asgscr", "asgrnk", "adgsid",
    "adgiid", "adgeid", "adgdd", "adgcid", "adgval1", "adgval2", "adgsts", "hdgsid", "hdgiid", "hdgant", "hdgstr",
    "hdgdd", "hdgrti", "hdgdt", "hdgpt", "hdgrm", "hdgrii", "hdgval", "hdgrid", "hdgppt", "hdgppy", "hdgppn",
    "hdgpsd", "hdgped", "hdgexi", "hdsexi", "hdspid", "hdsrii", "hdsrti", "hdsstt", "hdsstl", "hdsstc", "hdsval",
    "fdasid", "fdaid", "fdat", "fdadd", "fdaVal", "fdaDesc", "fdurl", "fdad", "fdadstatus", "hdrsid", "hdreid",
    "hdrclc", "sg", "hdriid", "hdrclt", "hdrisn", "hdriss", "hdrcon", "hdrant", "brgiid", "brgrcn", "brgcon",
    "brgtxt", "brgdat", "fdiid", "fdf1yr", "fdf2yr", "fdf1mn", "fdf2mn", "fdf3mn", "fdf4mn", "fdf5mn", "fddps1",
    "fddps2", "fddps3", "fddps4", "fddps5", "fdsal1", "fdf1fd12", "fdsetpiid", "fdsetpeid", "fdsetpt", "fdsetput",
    "fdsetpuf", "fdsetpu", "fdsetps", "fdsetpph", "fdsetpl", "fdsetppa", "fdsetpsd", "fdsetped", "fdsetpd",
    "fdse_eciid", "fdse_eceid", "fdse_ecen", "fdse_ecrf", "fdse_eced", "fdse_ecdiid", "fdse_ecedid", "fdse_eceddn",
    "fdse_eceda", "fdse_ecedc", "fdse_ecedp", "fdse_eceds", "fdse_ecedst", "fdse_ecedpv", "fdse_splitiid",
    "fdse_spliteid", "fdse_splitpd", "fdse_splitrd", "fdse_splitdd", "fdse_splitsr", "fdse_splitss", "fdse_splitd",
    "fdse_Diviid", "fdse_Diveid", "fdse_Divdd", "fdse_Divpd", "fdse_Divrd", "fdse_Divedd", "fdse_Divpa",
    "fdse_Divpcc", "fdse_Divapa", "fdse_Divacc", "fdse_Divss", "fdse_Divd", "fdse_ipoiid", "fdse_ipoeid",
    "fdse_ipoepla", "fdse_ipolcc", "fdse_ipoepha", "fdse_ipohcc", "fdse_ipoosa", "fdse_ipofd", "fdse_ipoex",
    "fdse_ipoff", "fdse_ipoluc", "fdse_iponos", "fdse_ipobd", "fdse_ipopt", "fdse_siiid", "fdse_sieid", "fdse_sip",
    "fdse_sid", "fdse_siu", "fdse_siut", "fdse_siuf", "fdaddie", "fdsetpsdie", "fdsetpedie", "fdse_splitpdie",
    "fdse_splitrdie", "fdse_splitddie", "fdse_Divddie", "fdse_Divpdie", "fdse_Divrdie", "fdse_Diveddie",
    "fdse_ipofdie", "fdi1mn", "fdi2mn", "fdi3mn", "fdi4mn", "fdfdd", "sestsb", "sesinm", "sescoc", "seseid",
    "sessei", "sesiid", "sesevt", "sestpt", "sesurt", "sesurf", "sesevn", "sesurl", "sesval", "sesstd", "hdrdat",
    "sr_pcnttod", "bdgrid", "bdgrti", "bdgrii", "bdgtrs", "hdsppt", "hdsppy", "hdsppn", "lamc", "memc", "smmc",
    "mimc", "ssgsmb", "ssgedt", "ssgopt", "ssgrt1", "ssgrt2", "ssgpay", "ssgann", "ssgadj", "ssgcod", "ssgcnt",
    "ssgddt", "sgy", "strs", "BaseCurrency", "CrossCurrency", "CrossRate", "wcda", "wfp", "wbq", "wrat", "wtype",
    "wblvl", "trelkrid", "trelkrbid", "trelkrpid", "trelkrecp", "trelkrc", "trelkrcl", "trelkra", "trelkrsid",
    "trelkred", "trelkrped", "trelkrexd", "trelkrcb", "trelkrs", "TrelkBlogID", "TrelkBlogDateCreated",
    "TrelkBlogDesc", "TrelkBlogSymbolID", "TrelkBlogViewCount", "TrelkBlogContent", "TrelkBlogThumbNail",
    "TrelkBlogChart", "TrelkCommunityHandle", "TrelkBlogTitle", "TrelkBlogStatMyPost", "TrelkBlogStatIViewed",
    "TrelkBlogStatBeViewed", "TrelkForumSubject", "TrelkForumLink", "TrelkForumNoReplies", "TrelkForumHits",
    "trelkAveRating", "wrset", "wissu", "wstd", "wextp", "wtotc", "TrelkUPUserImage", "TrelkUPFavBook",
    "TrelkUPFavHero", "TrelkUPMentor", "TrelkUPMotto", "TrelkUPTradStyle", "TrelkUPEduLevel", "TrelkUPBestTrade",
    "TrelkUPWorstTrade", "TrelkUPTradeApproach", "TrelkRatingTotalScore", "TrelkRatingAveScore",
    "TrelkRatingRankTotal", "TrelkRatingRankAvg", "TrelkRatingNoOfRating", "TrelkRatingNoOfSymbols",
    "TrelkRatingStatus", "ClassificationType", "SectorName", "Sectorpercent", "lamc2", "memc2", "smmc2", "mimc2",
    "TrelkBlogMyRating", "TrelkBlogDateRated", "TrelkTopRateCommunityHandle", "TrelkTopRateRankTotal",
    "TrelkTopRateRankAvg", "TrelkTopRateNoOfRating", "TrelkTopRateNoOfSymbols", "TrelkTopRateTotalScore",
    "TrelkTopRateAvgScore", "TrelkIRRateName", "TrelkIRSymbol", "TrelkIRExchange", "TrelkIREntryDate",
    "TrelkIRPeriodEntryDate", "TrelkIRExitDate", "TrelkIRIsCurrent", "TrelkAuthorID", "TrelkAuthorName",
    "TrelkAuthorDescripton", "TrelkAuthorAvatarImage", "TrelkLinkID", "TrelkLinkAuthorID", "TrelkLinkURLString",
    "TrelkLinkDescription", "TrelkLinkCategory", "TrelkLinkLevel", "TrelkUPTotalPosts", "TrelkUPLastPostDate",
    "TrelkUPBlogPostsNumber", "TrelkUPLastBlogPost", "TrelkUPLastRatingSymbol", "TrelkUPLastRateBandID",
    "TrelkUPLastRatingPeriodID", "TrelkUPAvgScore", "sup_g", "sr_cont", "pm", "mar", "cap", "sisg", "sisn", "sisd",
    "sisv",
};

// ASCII only: the tags are ASCII, and no locale call sits in the hot path.
constexpr std::array<unsigned char, 256> kLower = [] {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
  return t;
}();

inline unsigned char Lower(char c) { return kLower[static_cast<unsigned char>(c)]; }

std::uint32_t NoCaseHash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ Lower(c)) * 16777619u;
  return h;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Open addressing over a power-of-two table, a quarter full: every reply
// value is looked up here, so no node chasing and no division.
class TTagIndex {
public:
  TTagIndex() {
    slots_.fill(-1);
    for (int i = 0; i < kServiceTagCount; ++i) {
      const std::string_view tag = kTags[static_cast<std::size_t>(i)];
      std::uint32_t at = NoCaseHash(tag) & kMask;
      bool twin = false;
      while (slots_[at] >= 0) {
        if (SameNoCase(kTags[static_cast<std::size_t>(slots_[at])], tag)) twin = true;  // the first one stays
        at = (at + 1) & kMask;
        if (twin) break;
      }
      if (!twin) slots_[at] = static_cast<std::int16_t>(i);
    }
  }
  int Find(std::string_view name) const {
    std::uint32_t at = NoCaseHash(name) & kMask;
    for (;;) {
      const int i = slots_[at];
      if (i < 0) return -1;
      if (SameNoCase(kTags[static_cast<std::size_t>(i)], name)) return i;
      at = (at + 1) & kMask;
    }
  }

private:
  static constexpr std::uint32_t kSize = 2048, kMask = kSize - 1;
  std::array<std::int16_t, kSize> slots_;
};

const TTagIndex& Index() {
  static const TTagIndex index;
  return index;
}

const std::vector<std::string>& TagStrings() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> v;
    TComUtils::FillTagList(v);
    return v;
  }();
  return list;
}

int DigitsToInt(std::string_view text) {
  std::int64_t v = 0;
  if (!TryStrToInt(text, v)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return static_cast<int>(v);
}

std::string_view Part(std::string_view text, std::size_t from, std::size_t count) {
  if (from >= text.size()) return {};
  return text.substr(from, count);
}

}  // namespace

void TComUtils::FillTagList(std::vector<std::string>& list) {
  list.clear();
  list.reserve(kServiceTagCount);
  for (const char* t : kTags) list.emplace_back(t);
}

int TComUtils::TagIndex(std::string_view name) { return Index().Find(name); }

const std::string& TComUtils::TagAt(int position) {
  static const std::string none;
  const auto& list = TagStrings();
  return position >= 0 && position < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(position)] : none;
}

void TComUtils::DecompressStream(std::string& stream) {
  if (stream.empty()) return;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EZDecompressionError("Cannot start decompression");
  std::string out;
  out.reserve(stream.size() * 4);
  z.next_in = reinterpret_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  char buffer[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // input ended before the stream did
  }
  const bool complete = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!complete) throw EZDecompressionError("Invalid compressed data");
  stream.swap(out);
}

std::string TComUtils::StreamToString(const std::string* stream) { return stream ? *stream : std::string(); }

std::string TComUtils::FormatDateOrZero(std::string_view format, TDateTime date) {
  return date > 0 ? FormatDateTime(format, date) : std::string("0");
}

TDateTime TComUtils::TextToDate(std::string_view text) {
  if (text.empty() || text == "0") return 0;
  return TextToDateStrict(text);
}

TDateTime TComUtils::TextToDateStrict(std::string_view text) {
  if (text == "0") return 0;
  if (text.size() < 8) throw EConvertError("'" + std::string(text) + "' is not a valid date");
  return EncodeDate(DigitsToInt(text.substr(0, 4)), DigitsToInt(text.substr(4, 2)), DigitsToInt(text.substr(6, 2)));
}

TDateTime TComUtils::TextToDateTime(std::string_view text) {
  if (text.empty() || text == "0") return 0;
  const TDateTime date = TextToDate(text.substr(0, 8));
  const auto h = TextToIntOrZero(Part(text, 8, 2));
  const auto m = TextToIntOrZero(Part(text, 10, 2));
  const auto s = TextToIntOrZero(Part(text, 12, 2));
  return date + EncodeTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s), 0);
}

std::int64_t TComUtils::TextToIntOrZero(std::string_view text) {
  if (text.empty()) return 0;
  return DigitsToInt(text);
}

const char* TComUtils::Text64Alphabet() { return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"; }

std::string TComUtils::DecodeText64(std::string_view text) {
  static const std::array<signed char, 256> positions = [] {
    std::array<signed char, 256> p{};
    p.fill(-1);
    const char* a = Text64Alphabet();
    for (int i = 0; i < 64; ++i) p[static_cast<unsigned char>(a[i])] = static_cast<signed char>(i);
    return p;
  }();
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = positions[static_cast<unsigned char>(c)];
    if (v < 0) break;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
      acc &= (1u << bits) - 1;
    }
  }
  return out;
}

bool IsFileNameNumber(std::string_view text) {
  if (text.empty() || text == "." || text == "_") return false;
  int points = 0, bars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      ++points;
    } else if (c == '_') {
      ++bars;
      if (i != 0) return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return points <= 1 && bars <= 1;
}

TDateTime YYYYMMDDToDateChecked(std::string_view text, bool check) {
  try {
    if (check && !IsValidYYYYMMDD(text)) return 0;
    return YYYYMMDDToDate(text, false);
  } catch (const Exception&) {
    return 0;
  }
}

bool ForceDirectoriesChecked(const std::filesystem::path& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

}  // namespace mivo
