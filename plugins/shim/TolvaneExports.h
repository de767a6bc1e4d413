#pragma once
// The flat exports of libTolvane.so, as the broker plug-in looks them up by
// name: one round trip each to the options broker's account or order
// service. Texts are zero-terminated UTF-8; Booleans are one byte (zero is
// False); dates are day counts since 30 December 1899. Every broker call
// ends with Reply and ReplyLength: on True the reply text, on False the
// error's message (or, when the service answered without a result, nothing:
// Reply is left as it was, so set it to null first). The buffer belongs to
// the caller, who returns it through WSFreeMemory. No call throws.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t TWSBool;

#define MIVO_TOLVANE_EXPORTS(X)                                                                                     \
  X(OXWSGetOxSessionWithSource,                                                                                     \
    (const char* UserName, const char* Password, const char* SessionID, const char* Source, char** Reply,          \
     int32_t* ReplyLength))                                                                                         \
  X(OXWSGetCustBalance, (const char* SessionID, char** Reply, int32_t* ReplyLength))                                \
  X(OXWSGetCustPositions, (const char* SessionID, char** Reply, int32_t* ReplyLength))                              \
  X(OXWSGetCustOrders,                                                                                              \
    (const char* SessionID, double StartDate, double EndDate, char** Reply, int32_t* ReplyLength))                 \
  X(OXWSGetCustActivity,                                                                                            \
    (const char* SessionID, double StartDate, double EndDate, char** Reply, int32_t* ReplyLength))                 \
  X(OXWSEndOxSession, (const char* SessionID, char** Reply, int32_t* ReplyLength))                                  \
  X(OXWSGetGenericQuote,                                                                                            \
    (const char* SessionID, const char* Symbol, const char* SecurityType, TWSBool ForceDelayed, char** Reply,      \
     int32_t* ReplyLength))                                                                                         \
  X(OXWSGetFuturesData, (const char* SessionID, const char* Symbol, char** Reply, int32_t* ReplyLength))            \
  X(OXWSCancelSingleOrder, (const char* SessionID, int32_t OrderID, char** Reply, int32_t* ReplyLength))            \
  X(OXWSCancelComboOrder, (const char* SessionID, int32_t ComboID, char** Reply, int32_t* ReplyLength))             \
  X(OXWSAmendSingleOrder,                                                                                           \
    (const char* SessionID, int32_t OrderID, double Quantity, const char* TIF, TWSBool AllOrNone,                  \
     const char* OrderType, double LimitPrice, double StopPrice, char** Reply, int32_t* ReplyLength))              \
  X(OXWSAmendComboOrder,                                                                                            \
    (const char* SessionID, int32_t ComboID, double LimitPrice, const char* TIF, char** Reply,                     \
     int32_t* ReplyLength))                                                                                         \
  X(OXWSPlaceStockOrder,                                                                                            \
    (const char* SessionID, const char* Symbol, const char* Action, double Quantity, const char* TIF,              \
     TWSBool AllOrNone, const char* OrderType, double LimitPrice, double StopPrice, char** Reply,                  \
     int32_t* ReplyLength))                                                                                         \
  X(OXWSPlaceOptionOrder,                                                                                           \
    (const char* SessionID, const char* Symbol, const char* Action, double Quantity, const char* TIF,              \
     TWSBool AllOrNone, const char* OrderType, double LimitPrice, double StopPrice, char** Reply,                  \
     int32_t* ReplyLength))                                                                                         \
  X(OXWSPlaceSpreadOrder,                                                                                           \
    (const char* SessionID, const char* Symbol1, const char* Action1, double Quantity1, const char* Symbol2,       \
     const char* Action2, double Quantity2, const char* TIF, const char* OrderType, double LimitPrice,             \
     char** Reply, int32_t* ReplyLength))                                                                           \
  X(OXWSPlaceMultiLegOrder,                                                                                         \
    (const char* SessionID, int32_t LegCount, const char* Symbol1, const char* Action1, double Quantity1,          \
     const char* Symbol2, const char* Action2, double Quantity2, const char* Symbol3, const char* Action3,          \
     double Quantity3, const char* Symbol4, const char* Action4, double Quantity4, const char* TIF,                \
     const char* OrderType, double LimitPrice, const char* StrategyType, char** Reply, int32_t* ReplyLength))      \
  X(OXWSPlaceFuturesOrder,                                                                                          \
    (const char* SessionID, const char* Symbol, const char* Action, double Quantity, const char* TIF,              \
     const char* OrderType, double LimitPrice, double StopPrice, char** Reply, int32_t* ReplyLength))

// The declarations, and a pointer type T<name> for each export.
#define MIVO_TOLVANE_DECLARE(name, args) \
  TWSBool name args;                     \
  typedef TWSBool(*T##name) args;
MIVO_TOLVANE_EXPORTS(MIVO_TOLVANE_DECLARE)
#undef MIVO_TOLVANE_DECLARE

// Frees a reply buffer and nulls the caller's pointer; False (pointer left
// as it was) when Buffer is null or does not hold a buffer of this library.
TWSBool WSFreeMemory(char** Buffer, int32_t Length);
typedef TWSBool (*TWSFreeMemory)(char** Buffer, int32_t Length);
// The interface version, 1.
int32_t WSVersion(void);
typedef int32_t (*TWSVersion)(void);
// True unless the key "Brokers\IsDevelopment" exists in the settings store.
TWSBool WSProductionBuild(void);
typedef TWSBool (*TWSProductionBuild)(void);

#ifdef __cplusplus
}
#endif
