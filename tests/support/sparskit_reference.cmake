# Wires the run-time loaded reference sparse kit into a target: the harness source and the
# small library of callbacks the kit expects from its caller.
function(vex_use_sparskit_reference target)
  set(_support ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  if(NOT TARGET vex_sparskit_callbacks)
    find_package(BLAS REQUIRED)
    add_library(vex_sparskit_callbacks SHARED ${_support}/sparskit_callbacks.c)
    target_link_libraries(vex_sparskit_callbacks PRIVATE ${BLAS_LIBRARIES})
  endif()
  add_dependencies(${target} vex_sparskit_callbacks)
  target_compile_definitions(${target} PRIVATE VEX_SPARSKIT_CALLBACKS="$<TARGET_FILE:vex_sparskit_callbacks>")
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
