# The settings window's model (no widgets).
mivo_test(test_setup_options SOURCES ApplicationOptionsTest.cpp LIBS mivo_setup_forms)
