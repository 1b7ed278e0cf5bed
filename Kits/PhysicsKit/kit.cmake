# The simulation library is linked from Debian, never compiled here.
target_link_libraries(${KIT_TARGET} PRIVATE PkgConfig::BULLET)
