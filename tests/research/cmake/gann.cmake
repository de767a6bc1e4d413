# The Gann emblem page and its command.
mivo_test(test_research_gann QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp GannEmblemTest.cpp
  LIBS mivo_research_forms mivo_shell_forms)
# The squares of 144 model.
mivo_test(test_research_squares
  SOURCES SquareOf144Test.cpp
  LIBS mivo_research)
# The Square of 144 calculator's command, window, popup and settings.
mivo_test(test_research_square144 QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp SquareOf144CalculatorTest.cpp
  LIBS mivo_research_forms mivo_shell_forms)
# The square of nine model.
mivo_test(test_research_square9
  SOURCES SquareOf9Test.cpp
  LIBS mivo_research)
# The Square of 9 calculator's command, window, pictures and settings.
mivo_test(test_research_square9window QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp SquareOf9CalculatorTest.cpp
  LIBS mivo_research_forms mivo_shell_forms)
# The Square of 144 command over the sample database of a first start.
mivo_test(test_research_square144_sample QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp SquareOf144CommandTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/shell/PriceDataFixture.h
  LIBS mivo_research_forms mivo_shell_forms mivo_shell mivo_database)
add_dependencies(test_research_square144_sample Gravelle)
