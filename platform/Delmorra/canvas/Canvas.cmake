# The drawing canvas: objects, the editor for mouse and keys, the renderer,
# and the recorder's windows that show it and take the pointer.
pkg_check_modules(CANVAS_X REQUIRED IMPORTED_TARGET xcb xcb-shape)
target_sources(Delmorra PRIVATE
  canvas/CanvasEditor.cpp canvas/CanvasHistory.cpp canvas/CanvasLayer.cpp canvas/CanvasObject.cpp
  canvas/CanvasPainter.cpp canvas/CanvasShape.cpp canvas/DrawingCanvas.cpp canvas/CanvasFrameLayer.cpp
  canvas/CanvasDisplayWindow.cpp canvas/CanvasInputWindow.cpp canvas/CanvasScreenHost.cpp)
target_include_directories(Delmorra PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/canvas)
target_link_libraries(Delmorra PRIVATE Qt5::X11Extras PkgConfig::CANVAS_X)

# Timings of the canvas (not part of the product).
add_executable(canvas-bench canvas/bench/main.cpp)
target_include_directories(canvas-bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/canvas)
target_link_libraries(canvas-bench PRIVATE Delmorra Qt5::Gui)
