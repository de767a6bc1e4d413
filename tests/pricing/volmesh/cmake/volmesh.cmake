# The decomposition is tested on its own too, so the test builds the source in.
mivo_test(test_pricing_volmesh SOURCES VolmeshTest.cpp ${PROJECT_SOURCE_DIR}/pricing/volmesh/Volmesh.cpp)
