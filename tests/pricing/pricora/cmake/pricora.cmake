mivo_test(test_pricing_pricora SOURCES PricoraTest.cpp LIBS pricora)
