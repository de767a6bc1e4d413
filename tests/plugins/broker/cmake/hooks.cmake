# The plug-ins' models alone: their logon and account settings steps over
# dialog hooks the test installs, no window built.
mivo_test(test_broker_dialog_hooks
  SOURCES DialogHooksTest.cpp
  LIBS mivo_pendral mivo_cmcbroker)
