# The data-format contract shared with the plug-ins and the loader of the plug-ins.
list(APPEND MIVO_SOURCES
  VKTDataClasses.cpp
  DataFormatLoader.cpp)
