#pragma once
// The flat exports of the two outside CMC shims, libOmbrel.so (shares) and
// libFenwray.so (CFDs): plain C calls, zero-terminated 8-bit texts, money as
// a 64-bit integer of ten-thousandths, dates as day numbers. Each answers a
// one-byte Boolean; the answer text comes back in a buffer the shim
// allocates and takes back through WSFreeMemory.
#include <cstdint>

extern "C" {
typedef std::uint8_t TWSBool;
typedef char** TWSReply;
typedef std::int32_t* TWSReplyLength;

// Both shims.
TWSBool WSFreeMemory(char** Reply, std::int32_t ReplyLength);
std::int32_t WSVersion();
TWSBool WSProductionBuild();

// Ombrel.
TWSBool CMCWSLogon(const char* UserName, const char* Password, TWSReply Reply, TWSReplyLength ReplyLength);
void CMCWSLogoff();
TWSBool CMCWSGetTradingAccounts(TWSReply Reply, TWSReplyLength ReplyLength);
TWSBool CMCWSGetTradingAccount(std::int32_t ClientId, const char* AccountNumber, std::int32_t IncludeFunds,
                               std::int32_t IncludeHoldings, TWSReply Reply, TWSReplyLength ReplyLength);
TWSBool CMCWSGetActivities(const char* AccountNumber, double FromDate, double ToDate, TWSReply Reply,
                           TWSReplyLength ReplyLength);
TWSBool CMCWSBuyOrder(const char* AccountNumber, const char* Symbol, const char* TradingPassword, std::int64_t Price,
                      std::int32_t Quantity, std::int32_t Duration, double ExpiryDate, const char* Note, TWSReply Reply,
                      TWSReplyLength ReplyLength);
TWSBool CMCWSSellOrder(const char* AccountNumber, const char* Symbol, const char* TradingPassword, std::int64_t Price,
                       std::int32_t Quantity, std::int32_t Duration, double ExpiryDate, const char* Note,
                       TWSReply Reply, TWSReplyLength ReplyLength);
TWSBool CMCWSAmendOrder(const char* AccountNumber, const char* Symbol, const char* TradingPassword,
                        std::int64_t OldPrice, std::int32_t OldQuantity, std::int64_t NewPrice,
                        std::int32_t NewQuantity, std::int32_t ExpiryMode, double ExpiryDate, const char* OrderTag,
                        const char* Note, TWSReply Reply, TWSReplyLength ReplyLength);
TWSBool CMCWSCancelOrder(const char* AccountNumber, const char* TradingPassword, const char* OrderTag,
                         const char* Note, TWSReply Reply, TWSReplyLength ReplyLength);
TWSBool CMCWSGetMarketInformation(const char* Symbol, std::int32_t Detail, TWSReply Reply, TWSReplyLength ReplyLength);

// Fenwray.
TWSBool CFDWSLogon(const char* UserName, const char* Password, TWSReply Reply, TWSReplyLength ReplyLength);
void CFDWSLogoff();
TWSBool CFDWSGetCfdPositionDetails(const char* AccountId, TWSReply Reply, TWSReplyLength ReplyLength);
TWSBool CFDWSGetCfdOrderHistory(const char* AccountId, double FromDate, double ToDate, std::int32_t Flags,
                                TWSReply Reply, TWSReplyLength ReplyLength);
TWSBool CMCWSGetActivitiesForSymbol(const char* AccountId, double FromDate, double ToDate, const char* Symbol,
                                    const char* InstrumentTypeText, TWSReply Reply, TWSReplyLength ReplyLength);
TWSBool CFDWSGetCfd(const char* Symbol, const char* AccountId, std::int32_t A, std::int32_t B, std::int32_t C,
                    std::int32_t D, std::int32_t E, std::int32_t F, TWSReply Reply, TWSReplyLength ReplyLength);
TWSBool CFDWSPlaceCfdOrder(const char* AccountId, const char* Symbol, std::int64_t Quantity, std::int64_t Price,
                           std::int32_t IsSell, std::int32_t OrderType, std::int64_t StopPrice, std::int32_t Validity,
                           const char* Reference, TWSReply Reply, TWSReplyLength ReplyLength);
TWSBool CFDWSCancelCfdOrder(const char* AccountId, const char* AwcOrderId, const char* OrderId,
                            const char* SymbolText, std::int32_t IsSell, TWSReply Reply, TWSReplyLength ReplyLength);
}

// The types the plug-ins look the exports up as.
template <class F> struct TShimExport;
template <class R, class... A> struct TShimExport<R(A...)> { using Type = R (*)(A...); };
#define MIVO_SHIM_TYPE(name) TShimExport<decltype(name)>::Type
