# The GPU thread of a device (completions on a thread of their own).
target_link_libraries(${KIT_TARGET} PUBLIC Threads::Threads)
