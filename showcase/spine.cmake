# Velmora's spine: settings, start-up, main loop, loading screen, level, shaders, model textures.
set(SHOWCASE_SPINE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/settings.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/startup.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/mainloop.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/loading.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/level.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shaders.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/b3dtextures.cpp
)
