# Time zones by their Windows key names, on the system's time-zone database
# (QtCore inside the implementation only).
list(APPEND MIVO_SOURCES GpTimezone.cpp)
list(APPEND MIVO_DEPS mivo_base Qt6::Core)
