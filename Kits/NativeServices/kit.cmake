target_link_libraries(${KIT_TARGET} PUBLIC TovraKit_GameKit TovraKit_UIKit PRIVATE PNG::PNG)
