# The watch-list window: the quote grid, its columns and views, live quotes.
# The symbol downloader of the data on demand sits in the online windows library.
set(MIVO_QT ON)
list(APPEND MIVO_SOURCES WatchListForm.cpp WatchListCommands.cpp WatchListActions.cpp WatchListPrint.cpp WatchListDragDrop.cpp
  NotesForm.cpp ImportExportForm.cpp DataOnDemandSettingsForm.cpp SelectGroupFrame.cpp WatchListPictures.qrc)
list(APPEND MIVO_DEPS mivo_watchlists mivo_chartwindows_forms mivo_shell_kit_forms mivo_portfolio mivo_chart_forms mivo_platform_qt mivo_database mivo_online
  mivo_online_forms
  Qt6::Widgets)
list(APPEND MIVO_PUBLIC mivo_shell_kit_forms mivo_watchlists)
