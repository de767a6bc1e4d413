# The model of libPendral.so, the options-broker plug-in: a static library,
# so the tests can read replies without the host; the plug-in is made with
# its logon dialog in forms/.
find_package(Qt6 REQUIRED COMPONENTS Core)
add_library(mivo_pendral STATIC Pendral.cpp PendralRequests.cpp)
target_include_directories(mivo_pendral PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(mivo_pendral PUBLIC mivo_broking Qt6::Core ${CMAKE_DL_LIBS})
set_target_properties(mivo_pendral PROPERTIES POSITION_INDEPENDENT_CODE ON)
