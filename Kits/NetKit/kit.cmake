# The transport under the peers is Debian's ENet, linked, never compiled here.
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
target_link_libraries(${KIT_TARGET} PRIVATE PkgConfig::ENET)
