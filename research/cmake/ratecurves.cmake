# What the interest-rate dialogs share: rate texts, term captions and the
# rates download with its store steps.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../RateCurveEditing.cpp)
list(APPEND MIVO_DEPS mivo_base mivo_core mivo_options mivo_database mivo_online mivo_settings mivo_platform)
