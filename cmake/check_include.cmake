# Run by the LayerCheck tests: preprocesses a file that includes HEADER
# against the include root ROOT (a layer's or a game folder's, build/layers/)
# and checks that the build allows it (EXPECT=allowed) or refuses it because
# HEADER itself is not found there (EXPECT=refused), as a wrong include in
# that folder's sources would be.
set(probe_dir ${CMAKE_CURRENT_BINARY_DIR}/layer_check_probe)
file(MAKE_DIRECTORY ${probe_dir})
string(MAKE_C_IDENTIFIER "${ROOT}_${HEADER}" name)
set(probe ${probe_dir}/${name}.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${CXX} -std=c++20 -E -I${ROOT} ${probe} -o /dev/null
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(EXPECT STREQUAL "refused")
  if(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} can be included from ${ROOT}; the layer order forbids it")
  endif()
  # The header itself must be the one not found (GCC and clang word it apart).
  string(FIND "${errors}" "${HEADER}: No such file or directory" gcc_refused)
  string(FIND "${errors}" "'${HEADER}' file not found" clang_refused)
  if(gcc_refused EQUAL -1 AND clang_refused EQUAL -1)
    message(FATAL_ERROR "${HEADER} failed for another reason than the layer check:\n${errors}")
  endif()
else()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} cannot be included from ${ROOT}:\n${errors}")
  endif()
endif()
