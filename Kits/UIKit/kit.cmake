target_link_libraries(${KIT_TARGET} PUBLIC pugixml::pugixml)
