target_link_libraries(${KIT_TARGET} PUBLIC PkgConfig::CURL)
# The transport's TLS is OpenSSL's (libcurl's flavour); programs that serve TLS themselves, such as
# the tests' loopback servers, reach libssl through the kit.
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL REQUIRED COMPONENTS SSL)
endif()
target_link_libraries(${KIT_TARGET} PUBLIC OpenSSL::SSL)
