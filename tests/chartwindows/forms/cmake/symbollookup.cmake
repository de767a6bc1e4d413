# The symbol search and lookup dialogs and the Teach command, offscreen over a
# small symbols database.
mivo_test(test_chartwindows_symbollookup QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp DialogTestSupport.cpp SymbolLookupDialogsTest.cpp
          LookupTestSupport.h
  LIBS mivo_shell_forms mivo_chartwindows_forms)
