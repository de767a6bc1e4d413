mivo_test(test_core_quotes SOURCES QuoteDataUnitTest.cpp LIBS mivo_core)
