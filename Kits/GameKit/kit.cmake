target_link_libraries(${KIT_TARGET} PUBLIC TovraKit_UIKit)
