# The fundamental frames and their dialogs, offscreen.
mivo_test(test_fundamentals_frames QT
  SOURCES QtPrivateConfigMain.cpp FundamentalRatingFrameTest.cpp FundamentalEventsCalendarTest.cpp
  FundamentalKeyFigureFrameTest.cpp FundamentalCriteriaFrameTest.cpp FundFixture.h
  LIBS mivo_fundamentals_forms SQLite::SQLite3)
