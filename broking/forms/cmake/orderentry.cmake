# The order entry form, its order leg frame and the broking choice lists.
list(APPEND MIVO_SOURCES
  BrokingChoiceLists.cpp BrokingChoiceLists.h
  OrderLegFrame.cpp OrderLegFrame.h
  OrderEntryRules.cpp OrderEntryRules.h
  OrderEntryForm.cpp OrderEntryForm.h
  OrderEntryHook.cpp)
