# The camera windows: V4L2 cameras through libavdevice and the test pattern
# camera, their pictures (libyuv, hqdn3d) and their windows on the screen.
# libavdevice is loaded by the first camera opened (V4l2Source) and
# libavfilter by the first filter made (LateFilters), not linked: only their
# headers are used here.
pkg_check_modules(CAMERA_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
pkg_check_modules(CAMERA_AVDEVICE REQUIRED libavdevice libavfilter)
find_library(CAMERA_YUV_LIBRARY yuv REQUIRED)
target_sources(Delmorra PRIVATE
  camera/CameraCanvasView.cpp
  camera/CameraFeed.cpp
  camera/CameraFormats.cpp
  camera/CameraPictures.cpp
  camera/CameraRenderWindow.cpp
  camera/CameraScreenLayer.cpp
  camera/CameraSource.cpp
  camera/CameraWindow.cpp
  camera/PatternSource.cpp
  camera/TestPatternCamera.cpp
  camera/V4l2Source.cpp
)
target_include_directories(Delmorra PRIVATE ${CAMERA_AVDEVICE_INCLUDE_DIRS})
target_link_libraries(Delmorra PRIVATE PkgConfig::CAMERA_AV ${CAMERA_YUV_LIBRARY} ${CMAKE_DL_LIBS})
