# The line-weighting sample the settings dialogs draw in their weighting lists.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES WeightingComboItem.cpp)
list(APPEND MIVO_DEPS Qt6::Gui)
