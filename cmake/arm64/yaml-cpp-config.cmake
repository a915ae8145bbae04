# yaml-cpp for the arm64 cross build: the arm64 shared library with the shared headers (see
# cmake/arm64-toolchain.cmake for why there is no arm64 development package to find instead).
find_library(KAVEL_YAML_CPP_ARM64 NAMES libyaml-cpp.so.0.7 REQUIRED
  PATHS /usr/lib/aarch64-linux-gnu NO_DEFAULT_PATH)
find_path(KAVEL_YAML_CPP_INCLUDE yaml-cpp/yaml.h REQUIRED PATHS /usr/include NO_DEFAULT_PATH)
if(NOT TARGET yaml-cpp)
  add_library(yaml-cpp SHARED IMPORTED)
  set_target_properties(yaml-cpp PROPERTIES IMPORTED_LOCATION ${KAVEL_YAML_CPP_ARM64}
    IMPORTED_SONAME libyaml-cpp.so.0.7 INTERFACE_INCLUDE_DIRECTORIES ${KAVEL_YAML_CPP_INCLUDE})
endif()
set(yaml-cpp_FOUND TRUE)
