mivo_test(test_platform_xml SOURCES XmlParserTest.cpp LIBS mivo_platform)
mivo_test(test_platform_xml_asan SOURCES XmlParserTest.cpp
  SANITIZE address SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/platform/xml/XmlParser.cpp)
