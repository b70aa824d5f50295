# engine: the GPU side (textures, shaders, rendering), the window and canvas, polled input and
# the 2D layer, on top of engine_core.
add_library(engine STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/src/gl_check.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window_decorations.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/canvas_target.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/input.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/keymap.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/texture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/shader_program.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/shader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/gl_state.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/surface_buffers.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/sprite.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/lights.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/builtin_shading.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/render.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/draw2d.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/font.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/default_font.cpp
)
target_include_directories(engine PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_include_directories(engine PRIVATE /usr/include/stb)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(engine PUBLIC engine_core platform GLEW::GLEW OpenGL::GL PkgConfig::GLFW
                      Freetype::Freetype PRIVATE PkgConfig::X11)
