# The Android mirror receiver: TCP links to the phone agent, decoding
# (libavcodec), drawing into the program's window (libyuv, xcb) and the
# phone's sound on PulseAudio.
pkg_check_modules(MIRROR_DEPS REQUIRED IMPORTED_TARGET libavcodec libavutil libswscale libswresample libpulse-simple)
find_library(MIRROR_YUV_LIBRARY yuv REQUIRED)
target_sources(Delmorra PRIVATE
  mirror/MirrorDecoder.cpp
  mirror/MirrorFeed.cpp
  mirror/MirrorLink.cpp
  mirror/MirrorReceiver.cpp
  mirror/MirrorSound.cpp
  mirror/MirrorView.cpp
)
target_include_directories(Delmorra PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mirror)
target_link_libraries(Delmorra PRIVATE PkgConfig::MIRROR_DEPS ${MIRROR_YUV_LIBRARY})
