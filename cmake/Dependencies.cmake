# Every library comes from Debian (scripts/setup.sh) and is called, never rewritten.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(GTest REQUIRED)

pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
pkg_check_modules(BOX2D REQUIRED IMPORTED_TARGET box2d)

find_library(TURBOJPEG_LIBRARY turbojpeg REQUIRED)
find_path(SPARSEHASH_INCLUDE_DIR sparsehash/dense_hash_map REQUIRED)
find_path(STB_INCLUDE_DIR stb/stb_image_resize.h REQUIRED)
# ASTC decoding of textures the device cannot sample. The library alone is linked: its imported
# target would add a definition to every compile; the one source that includes it defines it.
find_library(ASTCENC_LIBRARY astcenc REQUIRED)

# The LZMA SDK ships as sources (lzma-dev); they are compiled from where Debian installs them.
find_path(LZMA_SDK_DIR LzmaDec.c PATHS /usr/include/lzma NO_DEFAULT_PATH REQUIRED)
add_library(lzma_sdk STATIC
  ${LZMA_SDK_DIR}/LzmaDec.c
  ${LZMA_SDK_DIR}/LzmaEnc.c
  ${LZMA_SDK_DIR}/LzFind.c)
target_include_directories(lzma_sdk SYSTEM PUBLIC ${LZMA_SDK_DIR})
target_compile_definitions(lzma_sdk PUBLIC _7ZIP_ST)
target_compile_options(lzma_sdk PRIVATE -w)
set_target_properties(lzma_sdk PROPERTIES POSITION_INDEPENDENT_CODE ON)

add_library(tovra_deps INTERFACE)
target_include_directories(tovra_deps SYSTEM INTERFACE ${SPARSEHASH_INCLUDE_DIR} ${STB_INCLUDE_DIR})
target_link_libraries(tovra_deps INTERFACE
  Threads::Threads ZLIB::ZLIB PNG::PNG JPEG::JPEG ${TURBOJPEG_LIBRARY} Freetype::Freetype
  OpenSSL::Crypto PkgConfig::LZ4 PkgConfig::CURL PkgConfig::FONTCONFIG
  PkgConfig::EGL PkgConfig::GLES PkgConfig::GLU PkgConfig::BOX2D lzma_sdk ${ASTCENC_LIBRARY} ${CMAKE_DL_LIBS})

# XML reading and writing under the managed class library (Kits/Qorvax).
find_package(pugixml REQUIRED)

# 16-byte compare-and-swap of the lock-free tagged words (Runtime/Threads/AtomicTaggedWord.h).
target_link_libraries(tovra_deps INTERFACE atomic)

# Movie decoding and the test-movie writer (Kits/AVFoundation).
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)

# Rigid bodies, shapes and contacts under the physics kit (Kits/PhysicsKit), single precision.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Ogg Vorbis and WAV/PCM decoding and WAV output under the audio kit (Kits/AudioKit).
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
# Ogg Vorbis encoding of the sample clips (tools/serialized_file_writer and the audio tests).
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(XMP REQUIRED IMPORTED_TARGET libxmp)
