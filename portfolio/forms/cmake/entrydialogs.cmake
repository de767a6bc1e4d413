# The cash, interest, dividend, transfer and split dialogs, the fill order and
# brokerage dialogs and the account and portfolio dialogs, answered in front
# of the portfolio dialog provider; the account detail window.
list(APPEND MIVO_SOURCES EntryDialogs.cpp EntryDialogSupport.cpp TransactionEntryForms.cpp BrokerageForm.cpp FillOrderForm.cpp
     AccountForms.cpp AccountDetailForm.cpp PointInfoForm.cpp TradeSelectionForm.cpp)
list(APPEND MIVO_DEPS mivo_chartwindows_forms)
