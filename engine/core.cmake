# engine_core: the scene graph, transforms, meshes, cameras, appearance state and B3D models.
# No OpenGL here, so all of it is tested headless.
add_library(engine_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/world.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/entity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/primitives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/appearance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/b3d_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/b3d.cpp
)
target_link_libraries(engine_core PUBLIC platform)
