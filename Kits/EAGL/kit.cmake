target_link_libraries(${KIT_TARGET} PUBLIC TovraKit_UIKit)
# Desktop core contexts: the process exports the desktop GL names through libOpenGL, which
# nothing references by symbol (entry points are looked up by name), hence no-as-needed.
pkg_check_modules(OPENGL REQUIRED IMPORTED_TARGET opengl)
target_link_libraries(${KIT_TARGET} PUBLIC "-Wl,--push-state,--no-as-needed" ${OPENGL_LINK_LIBRARIES} "-Wl,--pop-state")
