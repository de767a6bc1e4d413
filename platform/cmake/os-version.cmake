# Four-part file versions embedded in our binaries and read back from the files.
list(APPEND MIVO_SOURCES FileVersion.cpp)
list(APPEND MIVO_DEPS mivo_base)

# mivo_embed_file_version(<target> [<version>]): builds the marked version
# text (the project's version unless given) into the target's own file.
function(mivo_embed_file_version target)
  set(MIVO_FILE_VERSION "${PROJECT_VERSION}")
  if(ARGC GREATER 1)
    set(MIVO_FILE_VERSION "${ARGV1}")
  endif()
  string(MAKE_C_IDENTIFIER "${target}" MIVO_FILE_VERSION_ID)
  set(out "${CMAKE_BINARY_DIR}/fileversion/${target}_FileVersion.cpp")
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../FileVersionMark.cpp.in" "${out}" @ONLY)
  target_sources(${target} PRIVATE "${out}")
endfunction()
