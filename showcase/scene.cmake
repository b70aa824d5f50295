# Velmora's scene: light objects, the update step, the population, keys, counters, overlay, screenshots.
set(SHOWCASE_SCENE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/lights.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/update.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/population.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/keys.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/fps.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/screenshot.cpp
)
