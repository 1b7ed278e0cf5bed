# Vorbis, WAV, MPEG and tracker decoding and the WAV output are Debian's libraries, linked, never
# compiled here.
target_link_libraries(${KIT_TARGET} PRIVATE PkgConfig::VORBISFILE PkgConfig::XMP
  # Public: the kit tests read the written WAV back with it.
  PUBLIC PkgConfig::SNDFILE)
