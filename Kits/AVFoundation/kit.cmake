target_link_libraries(${KIT_TARGET} PUBLIC TovraKit_EAGL TovraKit_UIKit TovraKit_Network PkgConfig::LIBAV)
