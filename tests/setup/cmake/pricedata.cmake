# The price-data editor's rows against an in-memory security.
mivo_test(test_setup_pricedata_edit SOURCES PriceDataEditTest.cpp LIBS mivo_setup_data)
