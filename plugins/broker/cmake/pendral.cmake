# The model of libPendral.so, the options-broker plug-in: a static library,
# so the tests can read replies without the host; the plug-in is made with
# its logon dialog in forms/.
find_package(Qt6 REQUIRED COMPONENTS Core)
# It loads the shim (Tolvane) at run time, and reads the broker grid's
# settings through an inline helper.
mivo_library(pendral STATIC SOURCES Pendral.cpp PendralRequests.cpp
  DEPS mivo_broking Qt6::Core ${CMAKE_DL_LIBS} HEADERS Tolvane mivo_settings PUBLIC Tolvane mivo_broking)
