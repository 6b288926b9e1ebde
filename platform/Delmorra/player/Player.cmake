# The media player of the preview: demuxing and decoding (libavformat,
# libavcodec), pictures scaled by libswscale into a widget inside the host
# window, sound through libswresample and atempo (libavfilter, loaded at its
# first use by LateFilters) to PulseAudio.
pkg_check_modules(PLAYER_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale
                  libswresample libpulse-simple)
target_sources(Delmorra PRIVATE
  player/MediaPlayer.cpp
  player/MediaSource.cpp
  player/PlayerClock.cpp
  player/TempoFilter.cpp
  player/VideoSurface.cpp
)
target_include_directories(Delmorra PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/player)
target_link_libraries(Delmorra PRIVATE PkgConfig::PLAYER_AV)
