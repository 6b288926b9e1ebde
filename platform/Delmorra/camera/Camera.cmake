# The camera windows: V4L2 cameras through libavdevice and the test pattern
# camera, their pictures (libyuv, hqdn3d) and their windows on the screen.
pkg_check_modules(CAMERA_AV REQUIRED IMPORTED_TARGET libavdevice libavfilter libavformat libavcodec libavutil
                  libswscale)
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
target_link_libraries(Delmorra PRIVATE PkgConfig::CAMERA_AV ${CAMERA_YUV_LIBRARY})
