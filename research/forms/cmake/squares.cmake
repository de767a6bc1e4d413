# The Square of 144 calculator: opening dialog, window and settings.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../SquareOf144Calculator.cpp ${CMAKE_CURRENT_LIST_DIR}/../SquareOf9Calculator.cpp)
list(APPEND MIVO_DEPS mivo_research mivo_drawingtools mivo_hilites mivo_chartwindows_forms mivo_shell_kit_forms mivo_settings mivo_platform Qt6::Widgets)
