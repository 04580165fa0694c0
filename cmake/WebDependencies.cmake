# The web build's third-party libraries: built with em++ by scripts/web-deps into HC_WASM_DEPS
# (include/, lib/), exposed under the same target names the native build uses.
if(NOT HC_WASM_DEPS OR NOT EXISTS "${HC_WASM_DEPS}/.complete")
  message(FATAL_ERROR "HC_WASM_DEPS must name the folder scripts/web-deps prints (got '${HC_WASM_DEPS}')")
endif()
set(wasm_include "${HC_WASM_DEPS}/include")
set(wasm_lib "${HC_WASM_DEPS}/lib")

function(hc_wasm_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDES})
  foreach(lib IN LISTS ARG_LIBS)
    target_link_libraries(${name} INTERFACE "${wasm_lib}/lib${lib}.a")
  endforeach()
endfunction()

hc_wasm_target(fmt::fmt INCLUDES "${wasm_include}" LIBS fmt)
hc_wasm_target(nlohmann_json::nlohmann_json INCLUDES "${wasm_include}")
hc_wasm_target(glm::glm INCLUDES "${wasm_include}")
hc_wasm_target(Threads::Threads)
hc_wasm_target(PkgConfig::FRIBIDI INCLUDES "${wasm_include}/fribidi" LIBS fribidi)
hc_wasm_target(hc_stb INCLUDES "${wasm_include}/stb")
add_library(hc_bullet INTERFACE)
target_include_directories(hc_bullet SYSTEM INTERFACE "${wasm_include}/bullet")
target_link_libraries(hc_bullet INTERFACE "${wasm_lib}/libBulletDynamics.a" "${wasm_lib}/libBulletCollision.a"
  "${wasm_lib}/libLinearMath.a")

if(HC_BUILD_TESTS)
  hc_wasm_target(GTest::gtest INCLUDES "${wasm_include}" LIBS gtest)
  hc_wasm_target(GTest::gtest_main LIBS gtest_main)
  hc_wasm_target(GTest::gmock INCLUDES "${wasm_include}" LIBS gmock)
endif()
