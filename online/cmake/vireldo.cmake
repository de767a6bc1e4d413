# The remote list service's SOAP workers and its kind of pre-computed list.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../VireldoInterfaceUnit.cpp)
list(APPEND MIVO_DEPS mivo_scanner mivo_settings)
