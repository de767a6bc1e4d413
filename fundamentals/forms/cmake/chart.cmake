# The fundamental bar chart frame the calculators, frames and windows embed.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../frameFundamentalChart.cpp)
list(APPEND MIVO_DEPS mivo_fundamentals mivo_platform_qt Qt6::Widgets)
list(APPEND MIVO_DEPS mivo_shell)
list(APPEND MIVO_PUBLIC mivo_fundamentals)
