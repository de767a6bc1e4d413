# The Update command's download window.
list(APPEND MIVO_DEPS mivo_online_forms)
