# The watch-list window: the quote grid, its columns and views, live quotes.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES WatchListForm.cpp WatchListCommands.cpp WatchListPictures.qrc)
list(APPEND MIVO_DEPS mivo_watchlists mivo_chartwindows_forms mivo_shell_forms Qt6::Widgets)
